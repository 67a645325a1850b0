/*
 * Implements the array's parsing, writing, element access and serialization on top of the shared
 * `json` templates and the `ElementList`. Reads look the cell up through `At`, while most typed
 * adds wrap their value in a `Variant` and end in `Add`. Where a cell is appended, an exception
 * such as a failed allocation is turned into an HRESULT at the method's edge, since none may leave
 * a `noexcept` COM method.
 */
#include "json/model/json_array.h"

#include "json/model/building.h"
#include "json/model/json_object.h"
#include "json/model/serialized_values.h"
#include "json/model/writing.h"

namespace vemo {

using json::JSONValue;

HRESULT JSONArray::ParseString(BSTR json) noexcept { return json::ParseText(*this, json); }
HRESULT JSONArray::ReadFromReader(IJSONReader* reader, LONG depth) noexcept {
    return json::Build(*this, reader, depth);
}
HRESULT JSONArray::ToJSONString(IPropertySet* options, BSTR* json) noexcept {
    return json::WriteText(*this, options, json);
}
HRESULT JSONArray::ToJSON(BSTR name, IJSONWriter* writer) noexcept { return json::Write(*this, name, writer); }

HRESULT JSONArray::GetValue(LONG index, VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    if (const JSONValue* const cell = At(index)) return cell->CopyTo(value);
    // A bad index also clears the caller's VARIANT, so it must be initialized before the call.
    VariantClear(value);
    return E_INVALIDARG;
}

HRESULT JSONArray::IsValueNull(LONG index, VARIANT_BOOL* isNull) noexcept {
    RETURN_IF_NULL(isNull);
    return At(index) ? CopyOut(At(index)->IsNull(), isNull) : E_INVALIDARG;
}

HRESULT JSONArray::GetValueAsDateEx(LONG index, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept {
    RETURN_IF_FAILED(GetAsType(At(index), type, value, found));
    // `found` is read only after success, and a value that was not found is left alone.
    if (*found) PassOnCaseSensitivity(*value);
    return S_OK;
}

HRESULT JSONArray::Add(Variant value, LONG decimals) noexcept try {
    m_elements.Append(JSONValue(std::move(value), decimals));
    return S_OK;
}
CATCH_RETURN

HRESULT JSONArray::AddDate(DATE value) noexcept {
    Variant date;
    // DATE is a typedef of double, so `Variant(value)` alone would store a plain number, just as
    // `AddDouble` does. The conversion gives it the date type, and a failed one adds nothing.
    RETURN_IF_FAILED(date.ConvertFrom(Variant(value), VT_DATE));
    return Add(std::move(date));
}

HRESULT JSONArray::AddDoubleWithPrecision(double value, LONG decimals) noexcept {
    // Accepts -128 to 127; 128 returns E_INVALIDARG and leaves the array as it was.
    return std::in_range<std::int8_t>(decimals) ? Add(Variant(value), decimals) : E_INVALIDARG;
}

HRESULT JSONArray::AddString(BSTR value) noexcept {
    BString copy;
    // A null string skips the copy but still adds an element, made from the empty `BString`.
    if (value) RETURN_IF_FAILED(CopyOut(ViewToNul(value), copy.put()));
    return Add(Variant(std::move(copy)));
}

HRESULT JSONArray::AddIdentity(IUnknown* object) noexcept {
    // COM gives one IUnknown pointer per object, so what is stored does not depend on the
    // interface the caller passed in.
    const auto identity = Query<IUnknown>(object);
    return identity ? Add(Variant(identity.get())) : E_FAIL;
}

template <class Node, class Interface>
HRESULT JSONArray::CreateElement(Interface** element) noexcept try {
    RETURN_IF_NULL(element);
    auto nested = MakeNested<Node>();
    // Appending comes before `detach`: if it throws, `nested` still owns the node and frees its
    // reference, and `element` is not written. Afterwards `detach` hands that reference to the
    // caller.
    m_elements.Append(JSONValue(nested));
    *element = nested.detach()->AsInterface();
    return S_OK;
}
CATCH_RETURN

HRESULT JSONArray::CreateElementObject(IJSONObject** element) noexcept { return CreateElement<JSONObject>(element); }
HRESULT JSONArray::CreateElementArray(IJSONArray** element) noexcept { return CreateElement<JSONArray>(element); }

// Inserts, never replaces: hosts put an element into its place with it, and delete the old one first to replace.
HRESULT JSONArray::SetValueAt(LONG index, VARIANT value) noexcept try {
    // An index equal to the size is valid and appends. With [a, b, c], index 1 gives [a, x, b, c],
    // index 3 gives [a, b, c, x] and index 4 fails.
    if (index < 0 || std::cmp_greater(index, m_elements.Size())) return E_INVALIDARG;
    Variant copy;
    // Copied before the list is touched, so a failed copy changes nothing.
    RETURN_IF_FAILED(copy.CopyFrom(value));
    m_elements.Insert(index, JSONValue(std::move(copy)));
    return S_OK;
}
CATCH_RETURN

HRESULT JSONArray::DeleteAt(LONG index) noexcept {
    // `Erase` does not check its index, so this test has to come first.
    if (!At(index)) return E_INVALIDARG;
    m_elements.Erase(index);
    return S_OK;
}

HRESULT JSONArray::DeleteAll() noexcept {
    m_elements.Clear();
    // Replaced only after `Clear` has let go of the cells' values.
    m_arena = {};
    return S_OK;
}

HRESULT JSONArray::AddSerializedObject(IPropertySet* options, IJSONObjectSerialize* object) noexcept {
    if (!object) return E_INVALIDARG;
    ComPtr<IJSONObject> target;
    RETURN_IF_FAILED(CreateElementObject(target.put()));
    // The new element is already in the array when the object writes into it, and stays there
    // whatever `ToJSON` returns.
    return object->ToJSON(options, Query<IJSONObjectEx>(target).get());
}

HRESULT JSONArray::AddSerializedArray(IPropertySet* options, IJSONArraySerialize* array) noexcept {
    if (!array) return E_INVALIDARG;
    ComPtr<IJSONArray> target;
    RETURN_IF_FAILED(CreateElementArray(target.put()));
    return array->ToJSON(options, Query<IJSONArrayEx>(target).get());
}

HRESULT JSONArray::GetSerializedObject(IPropertySet* options, LONG index, IUnknown** object,
                                       VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(object);
    *object = nullptr;
    ComPtr<IJSONObject> source;
    RETURN_IF_FAILED(GetValueAsObject(index, source.put(), found));
    // With no source object the result is S_OK and a null `object`, and `found` stays as
    // `GetValueAsObject` set it.
    return source ? json::RestoreTranslated(options, *source, object, found) : S_OK;
}

HRESULT JSONArray::GetSerializedArray(IPropertySet* options, LONG index, BSTR typeName, IUnknown** object,
                                      VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(object);
    *object = nullptr;
    ComPtr<IJSONArray> source;
    RETURN_IF_FAILED(GetValueAsArray(index, source.put(), found));
    // `found` is not passed on: it tells whether the array was there, not whether restoring it
    // worked.
    return source ? json::RestoreArray(options, *source, typeName, object) : S_OK;
}

HRESULT JSONArray::GetSerializedValue(IPropertySet* options, LONG index, BSTR typeName, IUnknown** object,
                                      VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(object);
    *object = nullptr;
    ComPtr<IJSONObject> source;
    RETURN_IF_FAILED(GetValueAsObject(index, source.put(), found));
    return source ? json::RestoreQuietly(options, *source, typeName, object, found) : S_OK;
}

}  // namespace vemo
