/*
 * Implements a JSON object as a list of named cells that hosts fill, read, parse and write through
 * COM. Parsing and writing go to the shared json functions; reads look a cell up by name or index
 * and copy or convert its value. Some reads first replace a stream member by the object parsed
 * from it, and that change stays in the list. The methods are noexcept, so those that may throw
 * while building values turn the exception into an HRESULT with CATCH_RETURN.
 */
#include "json/model/json_object.h"

#include "hubkit/stream_io.h"
#include "json/model/building.h"
#include "json/model/json_array.h"
#include "json/model/serialized_values.h"
#include "json/model/traversal.h"
#include "json/model/writing.h"
#include "json/reader/json_reader.h"
#include "module/simple_enumerator.h"

namespace vemo {
namespace {

using json::JSONValue;

/// Replaces a stream by the object whose text it holds. Any other text stays a stream.
HRESULT ResolveRawMember(JSONValue* cell) noexcept try {
    const auto stream = Query<IStream>(cell ? cell->Object() : nullptr);
    if (!stream) return S_OK;
    const auto reader = Make<JSONReader>();
    auto object = Make<JSONObject>();
    HRESULT result = Rewind(*stream);
    if (SUCCEEDED(result)) result = reader->ReadFromStream(stream.get());
    // S_OK is tested rather than SUCCEEDED, so another success code such as S_FALSE also leaves
    // the stream in the cell. Failures other than lack of memory are dropped at the end, and the
    // caller then reads the stream itself.
    if (result == S_OK) result = object->ParseJSON(reader.get());
    if (result == S_OK) *cell = JSONValue(std::move(object));
    return result == E_OUTOFMEMORY ? result : S_OK;
}
CATCH_RETURN

}  // namespace

HRESULT JSONObject::ParseString(BSTR json) noexcept { return json::ParseText(*this, json); }
HRESULT JSONObject::ReadFromReader(IJSONReader* reader, LONG depth) noexcept {
    return json::Build(*this, reader, depth);
}
HRESULT JSONObject::ToJSONString(IPropertySet* options, BSTR* json) noexcept {
    return json::WriteText(*this, options, json);
}
HRESULT JSONObject::ToJSON(BSTR name, IJSONWriter* writer) noexcept { return json::Write(*this, name, writer); }

// A null name matches nothing, so lookups treat it as a missing member.
JSONValue* JSONObject::FindMember(BSTR name) noexcept { return name ? m_members.Find(name, m_caseSensitive) : nullptr; }

HRESULT JSONObject::IsValueNull(BSTR name, VARIANT_BOOL* isNull) noexcept {
    const JSONValue* const cell = FindMember(name);
    // A missing member counts as null too; MemberExists tells the two apart.
    return CopyOut(!cell || cell->IsNull(), isNull);
}

HRESULT JSONObject::GetMemberAt(LONG index, BSTR* name, VARIANT* value) noexcept {
    // The sign needs its own test: cmp_greater_equal compares the true values, so -1 is not at or
    // above a size of 3 and would pass.
    if (index < 0 || std::cmp_greater_equal(index, m_members.Size())) return E_INVALIDARG;
    RETURN_IF_NULL(name && value);
    // The name waits in a local until the value is copied, so a failure leaves the caller's name
    // pointer untouched and the copy is not leaked.
    BString copy;
    RETURN_IF_FAILED(CopyOut(m_members.NameAt(index), copy.put()));
    RETURN_IF_FAILED(ResolveRawMember(&m_members.ValueAt(index)));
    RETURN_IF_FAILED(m_members.ValueAt(index).CopyTo(value));
    *name = copy.detach();
    return S_OK;
}

HRESULT JSONObject::GetValue(BSTR name, VARIANT* value, VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(value && found);
    *found = VARIANT_FALSE;
    JSONValue* const cell = FindMember(name);
    if (!cell) {
        // The caller's VARIANT must be initialised, because its old content is released here, and
        // by VariantCopy when the member exists.
        VariantClear(value);
        return S_OK;
    }
    RETURN_IF_FAILED(ResolveRawMember(cell));
    RETURN_IF_FAILED(cell->CopyTo(value));
    PassOnCaseSensitivity(*value);
    // Set last: found stays false when resolving or copying fails.
    return CopyOut(true, found);
}

HRESULT JSONObject::GetValueAsString(BSTR name, BSTR* value, VARIANT_BOOL* found) noexcept {
    // The caller may leave found null, so GetAs is given a local flag instead.
    VARIANT_BOOL unwanted;
    return GetAs(FindMember(name), value, found ? found : &unwanted);
}

HRESULT JSONObject::GetValueAsDateEx(BSTR name, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(value && found);
    JSONValue* const cell = FindMember(name);
    // Text in a stream can become an object but not a date, so a request for VT_DATE skips the
    // parsing.
    if (type != VT_DATE) RETURN_IF_FAILED(ResolveRawMember(cell));
    RETURN_IF_FAILED(GetAsType(cell, type, value, found));
    if (*found) PassOnCaseSensitivity(*value);
    return S_OK;
}

HRESULT JSONObject::GetValueAsObject(BSTR name, IJSONObject** value, VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(value);
    *value = nullptr;
    JSONValue* const cell = FindMember(name);
    RETURN_IF_FAILED(ResolveRawMember(cell));
    return HandOut(cell, value, found);
}

HRESULT JSONObject::AddMember(BSTR name, Variant value, LONG decimals) noexcept try {
    // A null name is refused with E_FAIL, an empty one is passed on. Whether a taken name may be
    // replaced depends on the flag at the time of the call.
    return name ? m_members.Add(View(name), JSONValue(std::move(value), decimals), m_allowReplace) : E_FAIL;
}
CATCH_RETURN

HRESULT JSONObject::AddDate(BSTR name, DATE value) noexcept {
    Variant date;
    // DATE is a typedef of double, so the variant starts as a plain number, and only the
    // conversion makes it a date.
    RETURN_IF_FAILED(date.ConvertFrom(Variant(value), VT_DATE));
    return AddMember(name, std::move(date));
}

HRESULT JSONObject::AddDoubleWithPrecision(BSTR name, double value, LONG decimals) noexcept {
    // The hint is kept in a signed byte. 2 asks for two decimals, -1 passes and means no hint, and
    // 200 is refused instead of being cut to fit.
    return std::in_range<std::int8_t>(decimals) ? AddMember(name, Variant(value), decimals) : E_INVALIDARG;
}

HRESULT JSONObject::AddString(BSTR name, BSTR value) noexcept {
    BString copy;
    // A null value is not refused; the empty copy is added in its place.
    if (value) RETURN_IF_FAILED(CopyOut(ViewToNul(value), copy.put()));
    return AddMember(name, Variant(std::move(copy)));
}

HRESULT JSONObject::AddVariant(BSTR name, VARIANT value) noexcept {
    Variant copy;
    RETURN_IF_FAILED(copy.CopyFrom(value));
    return AddMember(name, std::move(copy));
}

HRESULT JSONObject::AddIdentity(BSTR name, IUnknown* object) noexcept {
    // COM gives one fixed IUnknown pointer per object, whichever interface it is asked through,
    // and that pointer is what is stored. A null object ends in E_FAIL.
    const auto identity = Query<IUnknown>(object);
    return identity ? AddMember(name, Variant(identity.get())) : E_FAIL;
}

HRESULT JSONObject::AddUnknown(BSTR name, IUnknown* object) noexcept {
    // Stricter than AddMember, which lets an empty name through, and stores the pointer as it was
    // given.
    return View(name).empty() || !object ? E_INVALIDARG : AddMember(name, Variant(object));
}

template <class Node, class Interface>
HRESULT JSONObject::CreateMember(BSTR name, Interface** member) noexcept try {
    RETURN_IF_NULL(member);
    if (!name) return E_FAIL;
    auto nested = MakeNested<Node>();
    // The cell gets its own reference to the node and the caller gets the other, so what the
    // caller adds later appears in this document. If the name is refused, member is not written.
    RETURN_IF_FAILED(m_members.Add(View(name), JSONValue(nested), m_allowReplace));
    *member = nested.detach()->AsInterface();
    return S_OK;
}
CATCH_RETURN

HRESULT JSONObject::CreateMemberObject(BSTR name, IJSONObject** member) noexcept {
    return CreateMember<JSONObject>(name, member);
}
HRESULT JSONObject::CreateMemberArray(BSTR name, IJSONArray** member) noexcept {
    return CreateMember<JSONArray>(name, member);
}

HRESULT JSONObject::ClearMemberValue(BSTR name) noexcept {
    // The member stays in the list with an empty value, and an unknown name is still S_OK, whereas
    // DeleteMember answers E_INVALIDARG for one.
    if (JSONValue* const cell = FindMember(name)) *cell = JSONValue();
    return S_OK;
}

HRESULT JSONObject::DeleteMember(BSTR name) noexcept {
    return name && m_members.Erase(name, m_caseSensitive) ? S_OK : E_INVALIDARG;
}

HRESULT JSONObject::DeleteAll() noexcept {
    // The cells go before the arena, because lent strings and packed containers point into its
    // memory and destroying them may read it.
    m_members.Clear();
    m_arena = {};
    return S_OK;
}

// When the name is taken the value is given no target, and its own refusal is the answer. A value that fails
// part-way leaves what it wrote: hosts read the part that came to find where their own writer stopped.
HRESULT JSONObject::AddSerializedObject(IPropertySet* options, BSTR name, IJSONObjectSerialize* object) noexcept {
    if (!object) return E_INVALIDARG;
    ComPtr<IJSONObject> target;
    if (CreateMemberObject(name, target.put()) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    return object->ToJSON(options, Query<IJSONObjectEx>(target).get());
}

HRESULT JSONObject::AddSerializedArray(IPropertySet* options, BSTR name, IJSONArraySerialize* array) noexcept {
    if (!array) return E_INVALIDARG;
    ComPtr<IJSONArray> target;
    if (CreateMemberArray(name, target.put()) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    return array->ToJSON(options, Query<IJSONArrayEx>(target).get());
}

HRESULT JSONObject::GetSerializedObject(IPropertySet* options, BSTR name, IUnknown** object,
                                        VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(object);
    *object = nullptr;
    // An empty name stands for this object itself. For a named member that is missing, source
    // comes back null and the answer is S_OK with a null object.
    ComPtr<IJSONObject> source = AsInterface();
    if (!View(name).empty()) RETURN_IF_FAILED(GetValueAsObject(name, source.put(), found));
    return source ? json::RestoreTranslated(options, *source, object, found) : S_OK;
}

HRESULT JSONObject::GetSerializedArray(IPropertySet* options, BSTR name, BSTR typeName, IUnknown** object,
                                       VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(object);
    *object = nullptr;
    ComPtr<IJSONArray> source;
    RETURN_IF_FAILED(GetValueAsArray(name, source.put(), found));
    return source ? json::RestoreArrayOrEmpty(options, *source, typeName, object) : S_OK;
}

HRESULT JSONObject::GetObjectEnumerator(IEnumJSONObject** objects) noexcept try {
    RETURN_IF_NULL(objects);
    // All objects are gathered before the enumerator is made, so it walks a fixed list and holds a
    // reference to each, whatever happens to the document meanwhile.
    std::vector<ComPtr<IJSONObject>> collected;
    RETURN_IF_FAILED(json::CollectObjects(*this, collected));
    return Make<SimpleEnumerator<IEnumJSONObject, IJSONObject>>(std::move(collected)).CopyTo(objects);
}
CATCH_RETURN

}  // namespace vemo
