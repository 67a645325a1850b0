#include "xml/element_marks.h"

#include "xml/attributes.h"
#include "xml/reader.h"

namespace vemo {
namespace {

LONG IdNumber(StringView value) noexcept { return value.starts_with(u"ID") ? AsLong(value.substr(2)) : 0; }

HRESULT ReadThroughInterface(IXMLReader& reader, ElementMarks& marks) {
    ComPtr<IXMLAttributes> given;
    ComPtr<XMLAttributes> attributes;
    RETURN_IF_FAILED(reader.get_Attributes(given.put()));
    RETURN_IF_FAILED(XMLAttributes::From(given.get(), attributes));
    if (!attributes) return S_OK;
    for (const auto& item : attributes->Items())
        marks.Note(item.namespaceURI.view(), item.localName.view(), item.value.view());
    if (!marks.typePrefix) return S_OK;

    BString uri;
    const HRESULT bound = reader.LookupNamespaceURI(BString(*marks.typePrefix), uri.put());
    if (bound == S_OK) marks.typeNamespace = uri.view();
    return bound == E_OUTOFMEMORY ? bound : S_OK;
}

}  // namespace

void ElementMarks::Note(StringView namespaceURI, StringView localName, StringView value) {
    if (namespaceURI.empty()) {
        if (localName == View(c_bstr_xml_attr_id)) id = IdNumber(value);
        if (localName == View(c_bstr_xml_attr_href)) href = IdNumber(value);
    } else if (namespaceURI == View(c_bstr_xml_ns_xsi)) {
        if (localName == View(c_bstr_xml_attr_nil)) isNil = value == u"true" || value == u"1";
        if (localName == View(c_bstr_xml_attr_type)) {
            const XmlName type{value, {}};
            typePrefix = type.Prefix();
            typeName = type.LocalName();
        }
    }
}

std::optional<VARTYPE> ElementMarks::ValueType() const noexcept {
    // A nil mark counts only without a type: older writers marked typed values nil and wrote them all the same.
    if (isNil && !HasType()) return VT_NULL;
    if (typeName.empty()) return VT_BSTR;
    const VARTYPE type = typeNamespace == View(c_bstr_xml_ns_xsd) ? VariantTypeOfXmlType(typeName) : VT_EMPTY;
    return type == VT_EMPTY ? std::nullopt : std::optional(type);
}

HRESULT ReadElementMarks(IXMLReader& reader, ElementMarks& marks) noexcept try {
    marks = {};
    const auto ours = ImplementationOf<XMLReader>(&reader);
    if (!ours || !ours->HasElement()) return ReadThroughInterface(reader, marks);
    marks = ours->Marks();
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
