/*
 * Turns one name and value into XML members and back. Serialize picks a carrier by the type of the
 * value: plain values go in directly, string arrays inside a string array object, and objects as
 * themselves, in a wrapper or as bytes. Deserialize reads what arrived, and Unwrap undoes the
 * carrier, so a change to one side needs its match in the other.
 */
#include "collections/properties/property_set_property.h"

#include "collections/arrays/typed_arrays.h"
#include "hubkit/failures.h"
#include "hubkit/safe_array.h"
#include "module/report_error.h"

namespace vemo {
namespace {

constexpr BSTR kKeyMember = u"Key"_bstr;
constexpr BSTR kValueMember = u"Value"_bstr;

HRESULT AddValue(IXMLSerializeData& data, const VARIANT& value) noexcept {
    // Other success codes end as S_OK, so callers see one kind of success.
    RETURN_IF_FAILED(data.AddVariant(kValueMember, &value));
    return S_OK;
}

HRESULT AddObject(IXMLSerializeData& data, IUnknown* object) noexcept {
    if (!object) return S_OK;
    // The order decides the form: an object that can write its own XML is not wrapped, and bytes
    // are the last resort before E_FAIL.
    if (Query<IXMLSerialize>(object)) return data.AddObject(kValueMember, object);
    if (Query<IPersistStream>(object) || Query<IVariantStreamPersist>(object)) {
        ComPtr<IXMLPersistedObject> wrapper;
        RETURN_IF_FAILED(CreateInstanceAs(wrapper, CLSID_XMLPersistedObject));
        RETURN_IF_FAILED(wrapper->putref_Object(object));
        return AddValue(data, Variant(wrapper.get()));
    }
    const auto blob = Query<IMemoryBlobStreamVariant>(object);
    Variant bytes;
    RETURN_IF_FAILED(blob ? blob->ExportToVariant(&bytes) : E_FAIL);
    return AddValue(data, bytes);
}

HRESULT ToStringArray(IVarStringArray& strings, Variant& value) noexcept {
    LONG count = 0;
    RETURN_IF_FAILED(strings.get_Count(&count));
    Variant array;
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_BSTR, nullptr, count, &array));
    const auto texts = SafeArray(array).Elements<BSTR>();
    // Each text lands directly in an element of the local array, and value is replaced only after
    // the last one, so a failure leaves value as it was.
    for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(strings.get_Element(i, &texts[i]));
    value = std::move(array);
    return S_OK;
}

/// Takes a value out of what carried it through XML. Bytes always become a memory stream, as hosts that read a
/// property's bytes expect from either form.
HRESULT Unwrap(Variant& value) noexcept {
    // The queried pointer keeps the carrier alive while value, which may hold the only other
    // reference, is overwritten.
    if (const auto wrapper = Query<IXMLPersistedObject>(ObjectOf(value))) {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(wrapper->get_Object(object.put()));
        value = Variant(object.get());
    } else if (const auto strings = Query<IVarStringArray>(ObjectOf(value))) {
        return ToStringArray(*strings, value);
    } else if (value.vt == (VT_ARRAY | VT_UI1)) {
        ComPtr<IMemoryBlobStreamVariant> blob;
        RETURN_IF_FAILED(CreateInstanceAs(blob, CLSID_MemoryBlobStream));
        RETURN_IF_FAILED(blob->ImportFromVariant(value));
        value = Variant(Query<IUnknown>(blob).get());
    }
    return S_OK;
}

}  // namespace

HRESULT PropertySetProperty::put_Key(BSTR key) noexcept try {
    // Because an empty key is refused, PropertySet::Serialize has to skip this call for an unnamed
    // pair.
    if (View(key).empty()) return E_INVALIDARG;
    m_key = BString::Copy(key);
    return S_OK;
}
CATCH_RETURN

HRESULT PropertySetProperty::Serialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(SetXmlType(*data, u"PropertySetProperty"_bstr));
    // The list refuses a key that was never set, and the pair goes without one.
    RETURN_IF_FAILED(OnlyOutOfMemory(data->AddString(kKeyMember, m_key)));
    switch (m_value.vt) {
        case VT_EMPTY:
        // Empty and null share one written form, so the difference between them is lost in XML.
        case VT_NULL: return AddValue(*data, Variant(VT_NULL, 0));
        case VT_ARRAY | VT_BSTR: return AddStrings(*data);
        // Both types keep their pointer in the same place of the union, and IDispatch derives from
        // IUnknown, so punkVal serves either.
        case VT_UNKNOWN:
        case VT_DISPATCH: return AddObject(*data, m_value.punkVal);
        default: return AddValue(*data, m_value);
    }
}
CATCH_RETURN

HRESULT PropertySetProperty::AddStrings(IXMLSerializeData& data) const {
    // Only a writer that offers IXMLObjectElement takes string arrays; with another one this pair
    // fails, and with it the whole set.
    if (!Query<IXMLObjectElement>(&data)) {
        return ReportError(*this, E_FAIL, u"VT_ARRAY | VT_BSTR properties are not supported for SOAP serialization.",
                           IXMLSerialize::kIID);
    }
    const SafeArray array(m_value);
    if (!array) return E_FAIL;
    const auto strings = Make<VarStrArray>();
    // "a" and "b" go in as one object with two elements, which ToStringArray turns back into a
    // VT_ARRAY | VT_BSTR value.
    for (BSTR text : array.Elements<BSTR>()) RETURN_IF_FAILED(strings->Add(text));
    return data.AddObject(kValueMember, strings->AsUnknown());
}

HRESULT PropertySetProperty::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(ReadMember(*data, kKeyMember, m_key));
    LONG index = 0;
    const HRESULT found = data->Find(kValueMember, &index);
    RETURN_IF_FAILED(found);
    Variant value(VT_UNKNOWN, nullptr);  // A null object is written as no member, and peers write it so too.
    if (found == S_OK) RETURN_IF_FAILED(data->GetVariant(index, value.put()));
    // Works on the local, so a failure leaves m_value alone, although m_key has already been read.
    RETURN_IF_FAILED(Unwrap(value));
    m_value = std::move(value);
    return S_OK;
}

}  // namespace vemo
