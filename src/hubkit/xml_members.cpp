#include "hubkit/xml_members.h"

#include "vemo/collections.h"

namespace vemo {
namespace {

/// `get` takes the member's index.
template <class Get>
HRESULT WithMember(IXMLSerializeData& data, BSTR name, Get get) noexcept {
    LONG index = -1;
    RETURN_IF_FAILED(data.Find(name, &index));
    if (index < 0) return S_FALSE;
    RETURN_IF_FAILED(get(index));
    return S_OK;
}

template <class Value, class Out>
HRESULT Read(IXMLSerializeData& data, BSTR name, HRESULT (IXMLSerializeData::*getter)(LONG, Out*) noexcept,
             Value& value) noexcept {
    return WithMember(data, name, [&](LONG index) {
        if constexpr (std::is_class_v<Value>) {
            Value read;
            RETURN_IF_FAILED((data.*getter)(index, read.put()));
            value = std::move(read);
        } else {
            Out read{};
            RETURN_IF_FAILED((data.*getter)(index, &read));
            value = read;
        }
        return S_OK;
    });
}

}  // namespace

HRESULT SetXmlType(IXMLSerializeData& data, BSTR typeName, BSTR typeNamespace) noexcept {
    RETURN_IF_FAILED(data.put_TypeName(typeName));
    return data.put_TypeNamespaceURI(typeNamespace);
}

HRESULT SetXmlTypeInDocumentNamespace(IXMLSerializeData& data, BSTR typeName) noexcept {
    BString documentNamespace;
    RETURN_IF_FAILED(XmlNamespaceUtil::GetDocumentNamespace(data, documentNamespace));
    return SetXmlType(data, typeName, documentNamespace);
}

HRESULT AddTextMember(IXMLSerializeData& data, BSTR name, StringView text) noexcept {
    BString value;
    RETURN_IF_FAILED(CopyOut(text, value.put()));
    return data.AddString(name, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, bool& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetBoolean, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, SHORT& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetShort, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, LONG& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetInteger, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, double& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetDouble, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, BString& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetString, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, String& value) noexcept {
    BString text;
    const HRESULT result = ReadMember(data, name, text);
    return result == S_OK ? Store(value, text.view()) : result;
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, Variant& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetVariant, value);
}

HRESULT ReadDateMember(IXMLSerializeData& data, BSTR name, DATE& value) noexcept {
    return Read(data, name, &IXMLSerializeData::GetDate, value);
}

HRESULT ReadMember(IXMLSerializeData& data, BSTR name, BSTR typeName, ComPtr<IUnknown>& value,
                   BSTR typeNamespace) noexcept {
    return WithMember(data, name, [&](LONG index) {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(data.GetObject(index, typeNamespace, typeName, object.put()));
        value = std::move(object);
        return S_OK;
    });
}

HRESULT XmlNamespaceUtil::GetNamespace(IPropertySet* properties, BString& documentNamespace) noexcept {
    documentNamespace = {};
    Variant value;
    // A set answers a failure for a name that it lacks.
    if (properties && properties->GetProperty(c_xml_doc_ns_property, &value) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    if (value.vt == VT_BSTR && !View(value.bstrVal).empty()) documentNamespace.attach(value.detach().bstrVal);
    return S_OK;
}

HRESULT XmlNamespaceUtil::GetOlderNamespace(IPropertySet* properties, BString& documentNamespace) noexcept {
    RETURN_IF_FAILED(GetNamespace(properties, documentNamespace));
    if (EqualsNoCase(documentNamespace.view(), c_xml_ns_vemo)) documentNamespace = {};
    return S_OK;
}

HRESULT XmlNamespaceUtil::GetDocumentNamespace(IXMLSerializeData& data, BString& documentNamespace) noexcept {
    ComPtr<IPropertySet> properties;
    RETURN_IF_FAILED(data.get_Properties(properties.put()));
    RETURN_IF_FAILED(GetNamespace(properties.get(), documentNamespace));
    return IsVemoNamespace(documentNamespace.view()) ? S_OK : CopyOut(c_xml_ns_vemo, documentNamespace.put());
}

HRESULT XmlNamespaceUtil::FitsDocument(IUnknown* object, StringView documentNamespace) noexcept {
    const auto versioned = documentNamespace.empty() ? nullptr : Query<IXMLVersionSupport>(object);
    if (!versioned) return S_OK;
    BString oldest;
    if (versioned->get_MinNamespaceSupported(oldest.put()) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    if (oldest.empty()) return E_INVALIDARG;
    const LONG document = GetNamespaceIndex(documentNamespace);
    return document < 0 || GetNamespaceIndex(oldest.view()) <= document ? S_OK : S_FALSE;
}

HRESULT XmlNamespaceUtil::ReplaceObjectNsWithDocNs(BSTR documentNamespace, IXMLSerializeData& data) noexcept {
    if (!IsVemoNamespace(View(documentNamespace))) return S_OK;
    BString typeNamespace;
    RETURN_IF_FAILED(data.get_TypeNamespaceURI(typeNamespace.put()));
    return IsVemoNamespace(typeNamespace.view()) ? data.put_TypeNamespaceURI(documentNamespace) : S_OK;
}

}  // namespace vemo
