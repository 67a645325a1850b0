/*
 * Keeps a set's named values in one PropertyList and carries them to and from callers, two stream
 * forms and XML. Arrays from callers are checked before the first pair is set, and arrays for
 * callers are filled in locals that own them until the last copy succeeds. The two save forms meet
 * in SaveProperties, whose field order Load must follow. A stream's pairs are appended as stored,
 * while pairs from XML go through SetProperty, which merges equal names.
 */
#include "collections/properties/property_set.h"

#include "collections/arrays/typed_arrays.h"
#include "collections/properties/property_set_property.h"
#include "collections/saved_size.h"
#include "hubkit/failures.h"
#include "hubkit/safe_array.h"

namespace vemo {
namespace {

constexpr USHORT kStreamVersion = 1;
constexpr LONG kCIMVersionWithClass = 15;
constexpr BSTR kPairsMember = u"PropertyArray"_bstr;

}  // namespace

// Takes the last pair of the name, where GetProperties takes the first. VariantCopy clears the
// destination before it writes, so the caller must pass an initialized VARIANT; a missing name
// gives E_FAIL and leaves it untouched.
HRESULT PropertySet::GetProperty(BSTR name, VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    const Variant* found = m_list.FindLast(ViewToNul(name));
    return found ? VariantCopy(value, found) : E_FAIL;
}

HRESULT PropertySet::GetProperties(VARIANT names, VARIANT* values) noexcept {
    RETURN_IF_NULL(values);
    // The type must match exactly, so a by-reference array or an array of VARIANTs that hold
    // strings is refused.
    if (names.vt != (VT_ARRAY | VT_BSTR)) return E_INVALIDARG;
    const SafeArray nameArray(names);
    // The old content is overwritten, not freed, and a later failure leaves the caller with an
    // empty VARIANT.
    VariantInit(values);
    const ULONG count = nameArray.Count();
    if (count == 0) return S_OK;
    const auto wanted = nameArray.Elements<BSTR>();
    if (wanted.size() < count) return E_FAIL;

    Variant result;
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_VARIANT, nullptr, count, &result));
    const auto copies = SafeArray(result).Elements<VARIANT>();
    for (ULONG i = 0; i < count; ++i) {
        const Variant* found = m_list.FindFirst(ViewToNul(wanted[i]));
        // One missing name fails the whole call: asking for "a" and "b" where only "a" is held
        // gives E_FAIL, and the copy of "a" goes with the local result.
        RETURN_IF_FAILED(found ? found->CopyTo(&copies[i]) : E_FAIL);
    }
    *values = result.detach();
    return S_OK;
}

HRESULT PropertySet::GetAllProperties(VARIANT* names, VARIANT* values) noexcept {
    RETURN_IF_NULL(names);
    RETURN_IF_NULL(values);
    Variant allNames;
    Variant allValues;
    // Both arrays are complete before either output is written, so a failure leaves the caller's
    // two VARIANTs as they were.
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_BSTR, nullptr, m_list.Count(), &allNames));
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_VARIANT, nullptr, m_list.Count(), &allValues));
    const auto nameCopies = SafeArray(allNames).Elements<BSTR>();
    const auto valueCopies = SafeArray(allValues).Elements<VARIANT>();
    for (std::size_t i = 0; i < m_list.Count(); ++i) {
        RETURN_IF_FAILED(m_list[i].name.CopyTo(&nameCopies[i]));
        RETURN_IF_FAILED(m_list[i].value.CopyTo(&valueCopies[i]));
    }
    *names = allNames.detach();
    *values = allValues.detach();
    return S_OK;
}

HRESULT PropertySet::SetProperties(VARIANT names, VARIANT values) noexcept {
    if (names.vt != (VT_ARRAY | VT_BSTR) || values.vt != (VT_ARRAY | VT_VARIANT)) return E_INVALIDARG;
    const SafeArray nameArray(names);
    const SafeArray valueArray(values);
    const ULONG count = nameArray.Count();
    if (count == 0) return S_OK;
    if (valueArray.Count() != count) return E_INVALIDARG;

    const auto newNames = nameArray.Elements<BSTR>();
    const auto newValues = valueArray.Elements<VARIANT>();
    if (newNames.size() < count || newValues.size() < count) return E_FAIL;
    // Pairs set before a failure stay. Equal names are settled in order: names a, b, a with values
    // 1, 2, 3 put into an empty set leave a = 3 and b = 2.
    for (ULONG i = 0; i < count; ++i) RETURN_IF_FAILED(SetProperty(newNames[i], newValues[i]));
    return S_OK;
}

HRESULT PropertySet::RemoveAllProperties() noexcept {
    m_list.RemoveAll();
    return S_OK;
}

HRESULT PropertySet::Compare(IPropertySet* other, StringCase stringCase, VARIANT_BOOL* equal) const noexcept {
    // False is written first, so it stands as the answer when a later step fails.
    RETURN_IF_FAILED(CopyOut(false, equal));
    RETURN_IF_NULL(other);
    const HRESULT result = CompareProperties(m_list, *other, stringCase);
    // Only S_OK means equal; another success code counts as a difference.
    return FAILED(result) ? result : CopyOut(result == S_OK, equal);
}

HRESULT PropertySet::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    // Checked before the list is emptied, so a refused version costs the set none of its pairs.
    RETURN_IF_FAILED(ReadVersion(*stream, kStreamVersion));
    m_list.RemoveAll();
    LONG count = 0;
    RETURN_IF_FAILED(ReadFields(*stream, count));
    // Old documents can hold a name twice or a negative count, and a failure keeps the pairs before it: hosts that
    // recover damaged documents take what was read, as the stored form always gave it.
    for (LONG i = 0; i < count; ++i) {
        String name;
        Variant value;
        RETURN_IF_FAILED(ReadString(*stream, name));
        RETURN_IF_FAILED(ReadVariant(*stream, value));
        // Set would merge equal names here, and FindFirst and FindLast could no longer tell them
        // apart.
        RETURN_IF_FAILED(m_list.Append(ViewToNul(name.c_str()), std::move(value)));
    }
    return S_OK;
}

HRESULT PropertySet::SaveWithObjects(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    return SaveProperties(*stream, false);
}

HRESULT PropertySet::SaveWithoutObjects(IStream* stream, LONG version) noexcept {
    RETURN_IF_NULL(stream);
    // Readers of that form read the class themselves before they hand the rest to `Load`.
    if (version == kCIMVersionWithClass) RETURN_IF_FAILED(WriteFields(*stream, kClass.id));
    return SaveProperties(*stream, true);
}

HRESULT PropertySet::SaveProperties(IStream& stream, bool objectsAsNull) const noexcept {
    RETURN_IF_FAILED(WriteFields(stream, kStreamVersion, static_cast<LONG>(m_list.Count())));
    const Variant null(VT_NULL, 0);
    for (std::size_t i = 0; i < m_list.Count(); ++i) {
        const auto& [name, value] = m_list[i];
        // The form without objects is read by peers that hold no objects, and that know empty values as null too.
        const bool asNull = objectsAsNull && (value.vt == VT_EMPTY || value.vt == VT_UNKNOWN);
        RETURN_IF_FAILED(WriteString(stream, name.view()));
        // A pair is written even when its value is replaced, since the count is already in the
        // stream: a = empty and b = 5, saved without objects, become two pairs, a = null and b =
        // 5.
        RETURN_IF_FAILED(WriteVariant(stream, asNull ? null : value));
    }
    return S_OK;
}

HRESULT PropertySet::GetSizeMax(ULARGE_INTEGER* size) noexcept { return MeasureSavedSize(*this, size); }

HRESULT PropertySet::Serialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(SetXmlType(*data, u"PropertySet"_bstr));
    const auto pairs = Make<PropertySetPropertyArray>();
    for (std::size_t i = 0; i < m_list.Count(); ++i) {
        const auto& [name, value] = m_list[i];
        const auto pair = Make<PropertySetProperty>();
        if (!name.empty()) RETURN_IF_FAILED(pair->put_Key(name));  // Readers take a pair without "Key" as unnamed.
        RETURN_IF_FAILED(pair->put_Value(value));
        RETURN_IF_FAILED(pairs->Add(pair.get()));
    }
    return data->AddObject(kPairsMember, pairs->AsUnknown());
}
CATCH_RETURN

HRESULT PropertySet::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    LONG index = 0;
    // Without the member the set keeps the pairs it had.
    if (const HRESULT found = data->Find(kPairsMember, &index); found != S_OK) return OnlyOutOfMemory(found);
    ComPtr<IUnknown> member;
    RETURN_IF_FAILED(
        data->GetObject(index, c_bstr_xml_ns_vemo, PropertySetPropertyArray::kForm.typeName, member.put()));
    const auto pairs = Query<IPropertySetPropertyArray>(member);
    if (!pairs) return S_OK;

    // Emptied only once the array is in hand; a failure further on keeps the pairs read so far.
    m_list.RemoveAll();
    LONG count = 0;
    RETURN_IF_FAILED(pairs->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IPropertySetProperty> pair;
        RETURN_IF_FAILED(pairs->get_Element(i, pair.put()));
        if (!pair) continue;
        BString name;
        Variant value;
        RETURN_IF_FAILED(pair->get_Key(name.put()));
        RETURN_IF_FAILED(pair->get_Value(&value));
        // A name stored twice becomes one pair with the later value, unlike in Load.
        RETURN_IF_FAILED(SetProperty(name, value));
    }
    return S_OK;
}

}  // namespace vemo
