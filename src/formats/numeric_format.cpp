#include "formats/numeric_format.h"

#include <cmath>

#include "hubkit/document_versions.h"
#include "hubkit/xml_members.h"

namespace vemo {
namespace {

constexpr SHORT kSuffixVersion = 2;
constexpr HRESULT kUnknownOptionName = ResultCode(0x80043066);

/// An option as an XML member: its names are in the order of its values.
struct OptionMember {
    BSTR member;
    std::array<BSTR, 2> names;
};

constexpr OptionMember kRoundingOption{u"RoundingOption"_bstr,
                                       {u"vemoRoundNumberOfDecimals"_bstr, u"vemoRoundNumberOfSignificantDigits"_bstr}};
constexpr OptionMember kAlignmentOption{u"AlignmentOption"_bstr, {u"vemoAlignRight"_bstr, u"vemoAlignLeft"_bstr}};
constexpr BSTR kSuffix = u"Suffix"_bstr;

constexpr std::pair<BSTR, LONG NumericSettings::*> kCountMembers[] = {
    {u"RoundingValue"_bstr, &NumericSettings::roundingValue},
    {u"AlignmentWidth"_bstr, &NumericSettings::width},
};

constexpr std::pair<BSTR, VARIANT_BOOL NumericSettings::*> kFlagMembers[] = {
    {u"UseSeparator"_bstr, &NumericSettings::useSeparator},
    {u"ZeroPad"_bstr, &NumericSettings::zeroPad},
    {u"ShowPlus"_bstr, &NumericSettings::showPlus},
};

/// A value without a name is left out.
HRESULT AddOption(IXMLSerializeData& data, const OptionMember& option, LONG value) noexcept {
    return value >= 0 && value < std::ssize(option.names) ? data.AddString(option.member, option.names[value]) : S_OK;
}

template <class Option>
HRESULT ReadOption(IXMLSerializeData& data, const OptionMember& option, Option& value) noexcept {
    BString name;
    if (const HRESULT result = ReadMember(data, option.member, name); result != S_OK) return result;
    const auto found = std::ranges::find(option.names, name.view(), View);
    if (found == option.names.end()) return kUnknownOptionName;
    return Store(value, static_cast<Option>(found - option.names.begin()));
}

}  // namespace

double NumericFormat::AsShown(double value) const {
    return IsOrdinaryNumber(value) ? TextFormat::ValueOf(NumericText(value, m_number)) : value;
}

double NumericFormat::Next(double value) const {
    if (m_number.rounding == vemoRoundNumberOfDecimals) return value + std::pow(10.0, -m_number.Digits());
    const double shown = std::isfinite(value) ? AsShown(value) : value;
    return std::isfinite(shown) ? NextSignificant(shown, m_number.Digits()) : value;
}

HRESULT NumericFormat::Read(IStream& stream) noexcept {
    SHORT version = 0;
    RETURN_IF_FAILED(ReadSignedVersion(stream, kSuffixVersion, version));
    RETURN_IF_FAILED(OrFail(ReadFields(stream, m_number.rounding, m_number.roundingValue, m_number.alignment,
                                       m_number.width, m_number.useSeparator, m_number.zeroPad, m_number.showPlus)));
    return version >= kSuffixVersion ? OrFail(ReadString(stream, m_number.suffix)) : S_OK;
}

HRESULT NumericFormat::Write(IStream& stream) const noexcept {
    const USHORT version = HkStreamGetProSaveVersion(HkStreamGetDocumentVersion(stream), {kSuffixVersion}, {1});
    RETURN_IF_FAILED(OrFail(WriteFields(stream, version, m_number.rounding, m_number.roundingValue, m_number.alignment,
                                        m_number.width, m_number.useSeparator, m_number.zeroPad, m_number.showPlus)));
    return version >= kSuffixVersion ? OrFail(WriteString(stream, m_number.suffix)) : S_OK;
}

HRESULT NumericFormat::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    // Every kind writes itself as a plain number format: hosts' stored documents name no other, and load as one.
    RETURN_IF_FAILED(SetXmlType(*data, u"NumericFormat"_bstr));
    RETURN_IF_FAILED(AddOption(*data, kRoundingOption, m_number.rounding));
    RETURN_IF_FAILED(AddOption(*data, kAlignmentOption, m_number.alignment));
    // The counts are doubles in the schema, and are read back as integers from their text.
    for (const auto& [name, count] : kCountMembers) RETURN_IF_FAILED(data->AddDouble(name, m_number.*count));
    for (const auto& [name, flag] : kFlagMembers) RETURN_IF_FAILED(data->AddBoolean(name, m_number.*flag));
    return AddTextMember(*data, kSuffix, m_number.suffix);
}

HRESULT NumericFormat::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    // The suffix stays: hosts set it before they load documents that were saved without one.
    m_number = {.suffix = std::move(m_number.suffix)};
    RETURN_IF_FAILED(ReadOption(*data, kRoundingOption, m_number.rounding));
    RETURN_IF_FAILED(ReadOption(*data, kAlignmentOption, m_number.alignment));
    // Without range tests, as a load takes them: documents of other writers open as they were saved.
    for (const auto& [name, count] : kCountMembers) RETURN_IF_FAILED(ReadMember(*data, name, m_number.*count));
    for (const auto& [name, flag] : kFlagMembers) {
        bool set = false;
        RETURN_IF_FAILED(ReadMember(*data, name, set));
        m_number.*flag = ToVariantBool(set);
    }
    RETURN_IF_FAILED(ReadMember(*data, kSuffix, m_number.suffix));
    return S_OK;
}

HRESULT NumericFormat::get_MinNamespaceSupported(BSTR* namespaceURI) noexcept {
    return CopyOut(c_xml_ns_vemo_93, namespaceURI);
}

}  // namespace vemo
