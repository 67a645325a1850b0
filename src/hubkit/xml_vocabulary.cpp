#include "hubkit/xml_vocabulary.h"

namespace vemo {
namespace {

struct SchemaType {
    BSTR name;
    VARTYPE type;
};

/// The first row of a variant type has the name that is written.
constexpr SchemaType kSchemaTypes[] = {
    {c_bstr_xml_VT_BSTR, VT_BSTR},
    {c_bstr_xml_VT_R8, VT_R8},
    {c_bstr_xml_VT_I4, VT_I4},
    {c_bstr_xml_VT_I8, VT_I8},
    {c_bstr_xml_VT_BOOL, VT_BOOL},
    {c_bstr_xml_VT_I2, VT_I2},
    {c_bstr_xml_VT_R4, VT_R4},
    {c_bstr_xml_VT_UI1, VT_UI1},
    {c_bstr_xml_VT_UI2, VT_UI2},
    {c_bstr_xml_VT_UI4, VT_UI4},
    {c_bstr_xml_VT_DATE, VT_DATE},
    {c_bstr_xml_VT_ARRAY_UI1, VT_ARRAY | VT_UI1},
    // A "date" or a "time" is read as a full date-time, and fails without one: hosts have always written both so.
    {u"byte"_bstr, VT_I2},
    {u"date"_bstr, VT_DATE},
    {u"time"_bstr, VT_DATE},
};

constexpr StringView kTextTypes[] = {
    u"anyURI",           u"duration", u"ENTITIES", u"ENTITY",   u"gDay", u"gMonth", u"gMonthDay", u"gYear",
    u"gYearMonth",       u"ID",       u"IDREFS",   u"language", u"Name", u"NCName", u"NMTOKEN",   u"NMTOKENS",
    u"normalizedString", u"NOTATION", u"QName",    u"token",
};

}  // namespace

BSTR XmlTypeName(VARTYPE type) noexcept {
    const auto* row = std::ranges::find(kSchemaTypes, type, &SchemaType::type);
    return row == std::end(kSchemaTypes) ? nullptr : row->name;
}

VARTYPE VariantTypeOfXmlType(StringView name) noexcept {
    for (const SchemaType& row : kSchemaTypes) {
        if (View(row.name) == name) return row.type;
    }
    return std::ranges::find(kTextTypes, name) == std::end(kTextTypes) ? VT_EMPTY : VT_BSTR;
}

}  // namespace vemo
