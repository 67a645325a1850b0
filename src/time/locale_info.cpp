#include "time/locale_info.h"

namespace vemo {
namespace {

/// What follows the locale's own identifier and name, in the order of both stored forms.
constexpr std::pair<BSTR, LONG LocaleInfoData::*> kNumbers[] = {
    {u"LanguageID"_bstr, &LocaleInfoData::LanguageID},
    {u"CountryID"_bstr, &LocaleInfoData::CountryID},
    {u"GeoLocationID"_bstr, &LocaleInfoData::GeoLocationID},
};
constexpr std::pair<BSTR, String LocaleInfoData::*> kTexts[] = {
    {u"EnglishDisplayName"_bstr, &LocaleInfoData::EnglishDisplayName},
    {u"LocalizedDisplayName"_bstr, &LocaleInfoData::LocalizedDisplayName},
    {u"LanguageEnglishName"_bstr, &LocaleInfoData::LanguageEnglishName},
    {u"LanguageLocalizedName"_bstr, &LocaleInfoData::LanguageLocalizedName},
    {u"LanguageNativeName"_bstr, &LocaleInfoData::LanguageNativeName},
    {u"LanguageIsoAbbreviatedName"_bstr, &LocaleInfoData::LanguageIsoAbbreviatedName},
    {u"LanguageWindowsAbbreviatedName"_bstr, &LocaleInfoData::LanguageWindowsAbbreviatedName},
    {u"CountryEnglishName"_bstr, &LocaleInfoData::CountryEnglishName},
    {u"CountryLocalizedName"_bstr, &LocaleInfoData::CountryLocalizedName},
    {u"CountryNativeName"_bstr, &LocaleInfoData::CountryNativeName},
    {u"CountryIsoAbbreviatedName"_bstr, &LocaleInfoData::CountryIsoAbbreviatedName},
    {u"CountryWindowsAbbreviatedName"_bstr, &LocaleInfoData::CountryWindowsAbbreviatedName},
    {u"DefaultAnsiCodePage"_bstr, &LocaleInfoData::DefaultAnsiCodePage},
    {u"DefaultOemCodePage"_bstr, &LocaleInfoData::DefaultOemCodePage},
};

}  // namespace

LocaleInfoData LocaleInfoData::Of(const InstalledLocale& locale) {
    const LocalePartNames& language = locale.language;
    const LocalePartNames& country = locale.country;
    return {static_cast<LONG>(locale.id),
            locale.name,
            locale.languageId,
            locale.countryCode,
            locale.geoId,
            language.english + u" (" + country.english + u')',
            language.localized + u" (" + country.localized + u')',
            language.english,
            language.localized,
            language.native,
            language.iso,
            language.abbreviation,
            country.english,
            country.localized,
            country.native,
            country.iso,
            country.abbreviation,
            locale.ansiCodePage,
            locale.oemCodePage};
}

HRESULT LocaleInfo::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(
        MembersAdded({SetXmlType(*data, u"LocaleInfo"_bstr), data->AddInteger(u"LocaleID"_bstr, m_data.LocaleID),
                      AddTextMember(*data, u"LocaleName"_bstr, m_data.LocaleName)}));
    for (const auto& [name, number] : kNumbers)
        RETURN_IF_FAILED(OnlyOutOfMemory(data->AddInteger(name, m_data.*number)));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(OnlyOutOfMemory(AddTextMember(*data, name, m_data.*text)));
    return S_OK;
}

HRESULT LocaleInfo::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    m_data.LocaleID = 0;
    LocaleInfoData read;
    // Without an id there is no locale, and S_FALSE says so: hosts skip such records.
    if (const HRESULT result = ReadMember(*data, u"LocaleID"_bstr, read.LocaleID); result != S_OK) return result;

    // Any other member that is missing or unreadable is empty.
    RETURN_IF_FAILED(OnlyOutOfMemory(ReadMember(*data, u"LocaleName"_bstr, read.LocaleName)));
    for (const auto& [name, number] : kNumbers)
        RETURN_IF_FAILED(OnlyOutOfMemory(ReadMember(*data, name, read.*number)));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(OnlyOutOfMemory(ReadMember(*data, name, read.*text)));
    m_data = std::move(read);
    return S_OK;
}

HRESULT LocaleInfo::Assign(IClone* source) noexcept try {
    const auto other = ImplementationOf<LocaleInfo>(source);
    if (!other) return E_INVALIDARG;
    m_data = LocaleInfoData(other->m_data);
    return S_OK;
}
CATCH_RETURN

// The locale id alone: hosts take two objects of one locale as equal, whatever else was loaded into them.
HRESULT LocaleInfo::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    const auto locale = ImplementationOf<LocaleInfo>(other);
    return CopyOut(locale && locale->m_data.LocaleID == m_data.LocaleID, equal);
}

HRESULT LocaleInfo::ReadFrom(IStream& stream) {
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion));
    RETURN_IF_FAILED(ReadFields(stream, m_data.LocaleID, m_data.LanguageID, m_data.CountryID, m_data.GeoLocationID));
    RETURN_IF_FAILED(ReadString(stream, m_data.LocaleName));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(ReadString(stream, m_data.*text));
    return S_OK;
}

HRESULT LocaleInfo::WriteTo(IStream& stream, BOOL) {
    RETURN_IF_FAILED(WriteVersionWord(stream, kStreamVersion));
    RETURN_IF_FAILED(WriteFields(stream, m_data.LocaleID, m_data.LanguageID, m_data.CountryID, m_data.GeoLocationID));
    RETURN_IF_FAILED(WriteString(stream, m_data.LocaleName));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(WriteString(stream, m_data.*text));
    return S_OK;
}

}  // namespace vemo
