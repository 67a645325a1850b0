#include "messages/soap/serialize_data.h"

#include "hubkit/xml_members.h"
#include "platform/system/stack.h"
#include "platform/xml/sax.h"

namespace vemo {
namespace {

/// VT_EMPTY for a type that we do not know.
VARTYPE VariantTypeOf(const ElementNode& member) noexcept {
    if (member.isNil) return VT_NULL;
    if (View(member.typeName).empty()) return VT_BSTR;
    if (View(member.typeNamespace) != View(c_bstr_xml_ns_xsd)) return VT_UNKNOWN;
    return VariantTypeOfXmlType(View(member.typeName));
}

}  // namespace

HRESULT SerializeData::CheckRead(LONG index, const void* out) const noexcept {
    RETURN_IF_NULL(out);
    return index >= 0 && index < std::ssize(m_element.children) ? S_OK : E_INVALIDARG;
}

HRESULT SerializeData::Keep(BSTR text, BSTR& field) noexcept try {
    field = m_factory->Intern(View(text));
    return S_OK;
}
CATCH_RETURN

ComPtr<SerializeData> SerializeData::ListOf(ElementNode& member) const {
    return Make<SerializeData>(m_factory, member, m_mapper, m_flags);
}

HRESULT SerializeData::Find(BSTR name, LONG* index) noexcept {
    const auto nameOf = [](const ElementNode* member) { return View(member->localName); };
    return m_index.Find(m_element.children, nameOf, View(name), index);
}

HRESULT SerializeData::GetString(LONG index, BSTR* value) noexcept {
    RETURN_IF_FAILED(CheckRead(index, value));
    *value = nullptr;
    const BSTR text = m_element.children[index]->text;
    return text ? CopyOut(View(text), value) : S_OK;
}

HRESULT SerializeData::GetObject(LONG index, BSTR namespaceURI, BSTR typeName, IUnknown** value) noexcept try {
    RETURN_IF_FAILED(CheckRead(index, value));
    *value = nullptr;
    ElementNode& member = *m_element.children[index];
    if (member.isNil) return S_OK;
    if (!HasStackRoom()) return E_FAIL;

    const bool typed = !View(member.typeName).empty();
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(m_mapper->CreateObjectFromType(typed ? member.typeNamespace : namespaceURI,
                                                    typed ? member.typeName : typeName, object.put()));
    const auto serializable = Query<IXMLSerialize>(object);
    if (!serializable) return E_INVALIDARG;
    RETURN_IF_FAILED(serializable->Deserialize(ListOf(member).get()));
    return object.CopyTo(value);
}
CATCH_RETURN

HRESULT SerializeData::GetVariant(LONG index, VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    *value = VARIANT{};
    RETURN_IF_FAILED(CheckRead(index, value));
    const VARTYPE type = VariantTypeOf(*m_element.children[index]);
    RETURN_IF_FAILED(ReadAs(index, type, *value));
    value->vt = type;
    return S_OK;
}

HRESULT SerializeData::ReadAs(LONG index, VARTYPE type, VARIANT& value) noexcept {
    switch (type) {
        case VT_NULL: return S_OK;
        case VT_BSTR: return GetString(index, &value.bstrVal);
        case VT_UNKNOWN: return GetObject(index, nullptr, nullptr, &value.punkVal);
        case VT_BOOL: return GetBoolean(index, &value.boolVal);
        case VT_UI1: return GetByte(index, &value.bVal);
        case VT_I2: return GetShort(index, &value.iVal);
        case VT_UI2: return GetUInt16(index, &value.uiVal);
        case VT_I4: return GetInteger(index, &value.lVal);
        case VT_UI4: return GetUInt32(index, &value.ulVal);
        case VT_R4: return GetFloat(index, &value.fltVal);
        case VT_R8: return GetDouble(index, &value.dblVal);
        case VT_DATE: return GetDate(index, &value.date);
        case VT_ARRAY | VT_UI1: return GetBinary(index, &value.parray);
        default: return E_FAIL;  // Also for 64-bit integers, which peers do not expect in a variant.
    }
}

HRESULT SerializeData::AddString(BSTR name, BSTR value) noexcept try {
    if (!IsXmlLocalName(View(name)) || !IsXmlText(View(value))) return E_INVALIDARG;
    ElementNode& member = m_factory->CreateElement(View(name));
    member.text = m_factory->Intern(View(value));
    m_factory->AddChild(m_element, member);
    return S_OK;
}
CATCH_RETURN

HRESULT SerializeData::AddObject(BSTR name, IUnknown* value) noexcept try {
    if (!IsXmlLocalName(View(name))) return E_INVALIDARG;
    ElementNode& member = m_factory->CreateElement(View(name));
    member.isNil = !value;
    const HRESULT result = value ? SerializeInto(member, *value) : S_OK;
    RETURN_IF_FAILED(result);
    if (result == S_OK) m_factory->AddChild(m_element, member);
    return S_OK;
}
CATCH_RETURN

/// S_FALSE for an object that is too new for the document: an older peer gets the call without it.
HRESULT SerializeData::SerializeInto(ElementNode& member, IUnknown& object) {
    const auto serializable = Query<IXMLSerialize>(&object);
    if (!serializable) return E_INVALIDARG;
    if (!HasStackRoom()) return E_FAIL;

    BString version;
    RETURN_IF_FAILED(XmlNamespaceUtil::GetOlderNamespace(m_factory->Properties().get(), version));
    const HRESULT fits = version.empty() ? S_OK : XmlNamespaceUtil::FitsDocument(&object, version.view());
    if (fits != S_OK) return fits;

    const auto members = ListOf(member);
    RETURN_IF_FAILED(serializable->Serialize(members.get()));
    if (!version.empty()) RETURN_IF_FAILED(XmlNamespaceUtil::ReplaceObjectNsWithDocNs(version, *members));
    return S_OK;
}

HRESULT SerializeData::AddVariant(BSTR name, const VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    if (value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH || value->vt == VT_NULL)
        return AddObject(name, ObjectOf(*value));
    RETURN_IF_FAILED(AddUntyped(name, *value));
    // Only a variant names its type; peers read the members of typed adds by their place, without xsi:type.
    ElementNode& member = *m_element.children.back();
    member.typeName = XmlTypeName(value->vt);
    member.typeNamespace = c_bstr_xml_ns_xsd;
    return S_OK;
}

HRESULT SerializeData::AddUntyped(BSTR name, const VARIANT& value) noexcept {
    switch (value.vt) {
        case VT_BSTR: return AddString(name, value.bstrVal);
        case VT_BOOL: return AddBoolean(name, value.boolVal);
        case VT_UI1: return AddByte(name, value.bVal);
        case VT_I2: return AddShort(name, value.iVal);
        case VT_UI2: return AddUInt16(name, value.uiVal);
        case VT_I4: return AddInteger(name, value.lVal);
        case VT_UI4: return AddUInt32(name, value.ulVal);
        case VT_R4: return AddFloat(name, value.fltVal);
        case VT_R8: return AddDouble(name, value.dblVal);
        case VT_DATE: return AddDate(name, value.date);
        case VT_ARRAY | VT_UI1: return AddBinary(name, const_cast<SAFEARRAY**>(&value.parray));
        default: return E_INVALIDARG;  // Peers read no 64-bit or empty variant, so none is sent.
    }
}

}  // namespace vemo
