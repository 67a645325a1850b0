#include "xml/serialize_data.h"

#include "xml/object_reader.h"
#include "xml/object_writer.h"

namespace vemo {

HRESULT XMLSerializeData::Find(BSTR name, LONG* index) noexcept {
    RETURN_IF_NULL(index);
    const auto& members = m_content.members;
    const auto found = std::ranges::find(members, View(name), [](const Member& member) { return member.name.view(); });
    *index = found == members.end() ? -1 : LONG(found - members.begin());
    return *index < 0 ? S_FALSE : S_OK;
}

HRESULT XMLSerializeData::GetString(LONG index, BSTR* value) noexcept {
    RETURN_IF_FAILED(Prepare(index, value));
    switch (const Variant& stored = m_content.members[index].value; stored.vt) {
        case VT_EMPTY: return CopyOut(u"", value);
        case VT_NULL: return S_OK;
        case VT_BSTR: return CopyOut(View(stored.bstrVal), value);
        default: return E_FAIL;
    }
}

HRESULT XMLSerializeData::GetObject(LONG index, BSTR, BSTR, IUnknown** value) noexcept {
    RETURN_IF_FAILED(Prepare(index, value));
    const Variant& stored = m_content.members[index].value;
    if (stored.vt != VT_UNKNOWN && stored.vt != VT_DISPATCH && stored.vt != VT_NULL) return E_FAIL;
    return ComPtr(ObjectOf(stored)).CopyTo(value);
}

HRESULT XMLSerializeData::GetBinary(LONG index, SAFEARRAY** value) noexcept {
    RETURN_IF_FAILED(Prepare(index, value));
    switch (const Variant& stored = m_content.members[index].value; stored.vt) {
        case VT_EMPTY: return ParseXmlValue(u"", kByteArrayType, value);  // How an empty array comes back.
        case VT_BSTR: return ParseXmlValue(View(stored.bstrVal), kByteArrayType, value);
        case kByteArrayType: return stored.parray ? SafeArrayCopy(stored.parray, value) : S_OK;
        default: return E_FAIL;
    }
}

HRESULT XMLSerializeData::GetVariant(LONG index, VARIANT* value) noexcept {
    RETURN_IF_FAILED(Prepare(index, value));
    return m_content.members[index].value.CopyTo(value);
}

HRESULT XMLSerializeData::Add(BSTR name, Variant value, bool statesType) noexcept try {
    if (View(name).empty()) return E_INVALIDARG;
    Member member{BString::Copy(name), std::move(value), statesType};
    m_content.members.push_back(std::move(member));
    return S_OK;
}
CATCH_RETURN

HRESULT XMLSerializeData::AddString(BSTR name, BSTR value) noexcept {
    if (!value) return E_INVALIDARG;
    BString copy;
    RETURN_IF_FAILED(CopyOut(View(value), copy.put()));
    return Add(name, Variant(std::move(copy)));
}

HRESULT XMLSerializeData::AddObject(BSTR name, IUnknown* value) noexcept {
    if (!value) return Add(name, {VT_NULL, 0}, true);
    return Query<IXMLSerialize>(value) ? Add(name, Variant(value), true) : E_INVALIDARG;
}

HRESULT XMLSerializeData::AddBinary(BSTR name, SAFEARRAY** value) noexcept {
    RETURN_IF_NULL(value);
    SAFEARRAY* copy = nullptr;
    if (*value) RETURN_IF_FAILED(SafeArrayCopy(*value, &copy));
    return Add(name, {kByteArrayType, copy});
}

HRESULT XMLSerializeData::AddVariant(BSTR name, const VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    Variant copy;
    RETURN_IF_FAILED(copy.CopyFrom(*value));
    return Add(name, std::move(copy), true);
}

HRESULT XMLSerializeData::WriteXML(IXMLWriter* writer, IPropertySet* properties, IXMLFlags*, BSTR elementName,
                                   BSTR elementNamespaceURI) noexcept try {
    RETURN_IF_NULL(writer);
    Variant id;
    if (properties && properties->GetProperty(c_bstr_xml_attr_id, &id) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    return ObjectWriter(*writer, elementNamespaceURI, *this)
        .Write(elementName, id.vt == VT_BSTR ? id.bstrVal : nullptr);
}
CATCH_RETURN

HRESULT XMLSerializeData::ReadXML(IXMLReader* reader, IPropertySet*, IXMLFlags*) noexcept try {
    RETURN_IF_NULL(reader);
    return ObjectReader(*reader, m_context).Read(m_content);
}
CATCH_RETURN

}  // namespace vemo
