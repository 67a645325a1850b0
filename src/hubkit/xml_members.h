// The recurring steps of `IXMLSerialize::Serialize` and `Deserialize`.
#pragma once

#include "hubkit/xml_vocabulary.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"
#include "vemo/xml.h"

namespace vemo {

HRESULT SetXmlType(IXMLSerializeData& data, BSTR typeName, BSTR typeNamespace = c_bstr_xml_ns_vemo) noexcept;

/// The same in the namespace of the document that is being written.
HRESULT SetXmlTypeInDocumentNamespace(IXMLSerializeData& data, BSTR typeName) noexcept;

/// A null text is added as an empty one.
HRESULT AddTextMember(IXMLSerializeData& data, BSTR name, StringView text) noexcept;

/// Each reads the first member of a name: S_OK, S_FALSE when there is none, or the getter's failure. `value` changes
/// only with S_OK. A `SHORT` is a number: a `VARIANT_BOOL` is read through a `bool`.
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, bool& value) noexcept;
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, SHORT& value) noexcept;
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, LONG& value) noexcept;
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, double& value) noexcept;
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, BString& value) noexcept;
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, String& value) noexcept;
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, Variant& value) noexcept;
HRESULT ReadDateMember(IXMLSerializeData& data, BSTR name, DATE& value) noexcept;

/// An object, which may be null. The type serves for a member that states none.
HRESULT ReadMember(IXMLSerializeData& data, BSTR name, BSTR typeName, ComPtr<IUnknown>& value,
                   BSTR typeNamespace = c_bstr_xml_ns_vemo) noexcept;

namespace XmlNamespaceUtil {

/// The namespace that the properties of a document name; null when there are none or they name none.
HRESULT GetNamespace(IPropertySet* properties, BString& documentNamespace) noexcept;

/// The same, but also null for the current namespace, which holds every object as it is.
HRESULT GetOlderNamespace(IPropertySet* properties, BString& documentNamespace) noexcept;

/// The namespace of the document that a list belongs to, when it is one of ours; else the current one.
HRESULT GetDocumentNamespace(IXMLSerializeData& data, BString& documentNamespace) noexcept;

/// Whether a document can hold the object: S_OK or S_FALSE. An empty or unknown document namespace sets no limit.
/// E_INVALIDARG for an object with `IXMLVersionSupport` that names no namespace.
HRESULT FitsDocument(IUnknown* object, StringView documentNamespace) noexcept;

/// Moves the list's type into the document's namespace, when both are ours.
HRESULT ReplaceObjectNsWithDocNs(BSTR documentNamespace, IXMLSerializeData& data) noexcept;

}  // namespace XmlNamespaceUtil

}  // namespace vemo
