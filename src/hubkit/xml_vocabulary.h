// The names that all XML of the library shares. Our own namespaces are in document_versions.h.
#pragma once

#include "hubkit/document_versions.h"
#include "vemo/platform/automation.h"

namespace vemo {

inline constexpr BSTR c_bstr_xml_ns_xsd = u"http://www.w3.org/2001/XMLSchema"_bstr;
inline constexpr BSTR c_bstr_xml_ns_xsi = u"http://www.w3.org/2001/XMLSchema-instance"_bstr;
inline constexpr BSTR c_bstr_xml_ns_soap = u"http://schemas.xmlsoap.org/soap/envelope/"_bstr;
inline constexpr BSTR c_bstr_xml_nsprefix_xsd = u"xsd"_bstr;
inline constexpr BSTR c_bstr_xml_nsprefix_xsi = u"xsi"_bstr;
inline constexpr BSTR c_bstr_xml_nsprefix_soap = u"soap"_bstr;

inline constexpr BSTR c_bstr_xml_attr_type = u"type"_bstr;
inline constexpr BSTR c_bstr_xml_attr_nil = u"nil"_bstr;
inline constexpr BSTR c_bstr_xml_attr_id = u"id"_bstr;
inline constexpr BSTR c_bstr_xml_attr_href = u"href"_bstr;
inline constexpr BSTR c_bstr_xml_element_Bytes = u"Bytes"_bstr;

/// A flag of a member list: a member of an unknown type is skipped.
inline constexpr BSTR c_ignoreObjectCreationFailure = u"IgnoreObjectCreationFailure"_bstr;
/// A property of a document: the namespace of its version.
inline constexpr BSTR c_xml_doc_ns_property = u"DocumentNamespace"_bstr;

inline constexpr BSTR c_bstr_xml_VT_I2 = u"short"_bstr;
inline constexpr BSTR c_bstr_xml_VT_I4 = u"int"_bstr;
inline constexpr BSTR c_bstr_xml_VT_I8 = u"long"_bstr;
inline constexpr BSTR c_bstr_xml_VT_R4 = u"float"_bstr;
inline constexpr BSTR c_bstr_xml_VT_R8 = u"double"_bstr;
inline constexpr BSTR c_bstr_xml_VT_DATE = u"dateTime"_bstr;
inline constexpr BSTR c_bstr_xml_VT_BSTR = u"string"_bstr;
inline constexpr BSTR c_bstr_xml_VT_BOOL = u"boolean"_bstr;
inline constexpr BSTR c_bstr_xml_VT_UI1 = u"unsignedByte"_bstr;
inline constexpr BSTR c_bstr_xml_VT_UI2 = u"unsignedShort"_bstr;
inline constexpr BSTR c_bstr_xml_VT_UI4 = u"unsignedInt"_bstr;
inline constexpr BSTR c_bstr_xml_VT_ARRAY_UI1 = u"base64Binary"_bstr;

/// The XML Schema name of a variant type; null when it has none.
BSTR XmlTypeName(VARTYPE type) noexcept;

/// The variant type in which a value of an XML Schema type is read; VT_EMPTY when there is none. Besides the names
/// above it knows "byte" (VT_I2), "date" and "time" (VT_DATE), and the kinds of text, from "anyURI" to "token".
VARTYPE VariantTypeOfXmlType(StringView name) noexcept;

}  // namespace vemo
