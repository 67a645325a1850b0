#pragma once

#include "platform/nls/installed_locales.h"
#include "time/stored_forms.h"

namespace vemo {

struct LocaleInfoData {
    static LocaleInfoData Of(const InstalledLocale& locale);

    LONG LocaleID = 0;
    String LocaleName;
    LONG LanguageID = 0;
    LONG CountryID = 0;
    LONG GeoLocationID = 0;
    String EnglishDisplayName;
    String LocalizedDisplayName;
    String LanguageEnglishName;
    String LanguageLocalizedName;
    String LanguageNativeName;
    String LanguageIsoAbbreviatedName;
    String LanguageWindowsAbbreviatedName;
    String CountryEnglishName;
    String CountryLocalizedName;
    String CountryNativeName;
    String CountryIsoAbbreviatedName;
    String CountryWindowsAbbreviatedName;
    String DefaultAnsiCodePage;
    String DefaultOemCodePage;
};

/// The identifiers and names of one locale.
class LocaleInfo final : public Component<LocaleInfo, TimeObject, ILocaleInfo> {
public:
    static constexpr ClassInfo kClass{CLSID_LocaleInfo, u"LocaleInfo"};

    explicit LocaleInfo(LocaleInfoData data = {}) noexcept : m_data(std::move(data)) {}

    HRESULT get_LocaleID(LONG* id) noexcept override { return CopyOut(m_data.LocaleID, id); }
    HRESULT put_LocaleID(LONG id) noexcept override { return Store(m_data.LocaleID, id); }
    HRESULT get_LanguageID(LONG* id) noexcept override { return CopyOut(m_data.LanguageID, id); }
    HRESULT put_LanguageID(LONG id) noexcept override { return Store(m_data.LanguageID, id); }
    HRESULT get_CountryID(LONG* id) noexcept override { return CopyOut(m_data.CountryID, id); }
    HRESULT put_CountryID(LONG id) noexcept override { return Store(m_data.CountryID, id); }
    HRESULT get_LanguageEnglishName(BSTR* name) noexcept override { return CopyOut(m_data.LanguageEnglishName, name); }
    HRESULT put_LanguageEnglishName(BSTR name) noexcept override {
        return Store(m_data.LanguageEnglishName, View(name));
    }
    HRESULT get_CountryEnglishName(BSTR* name) noexcept override { return CopyOut(m_data.CountryEnglishName, name); }
    HRESULT put_CountryEnglishName(BSTR name) noexcept override { return Store(m_data.CountryEnglishName, View(name)); }
    HRESULT get_EnglishDisplayName(BSTR* name) noexcept override { return CopyOut(m_data.EnglishDisplayName, name); }
    HRESULT put_EnglishDisplayName(BSTR name) noexcept override { return Store(m_data.EnglishDisplayName, View(name)); }
    HRESULT get_LanguageLocalizedName(BSTR* name) noexcept override {
        return CopyOut(m_data.LanguageLocalizedName, name);
    }
    HRESULT put_LanguageLocalizedName(BSTR name) noexcept override {
        return Store(m_data.LanguageLocalizedName, View(name));
    }
    HRESULT get_CountryLocalizedName(BSTR* name) noexcept override {
        return CopyOut(m_data.CountryLocalizedName, name);
    }
    HRESULT put_CountryLocalizedName(BSTR name) noexcept override {
        return Store(m_data.CountryLocalizedName, View(name));
    }
    HRESULT get_LocalizedDisplayName(BSTR* name) noexcept override {
        return CopyOut(m_data.LocalizedDisplayName, name);
    }
    HRESULT put_LocalizedDisplayName(BSTR name) noexcept override {
        return Store(m_data.LocalizedDisplayName, View(name));
    }
    HRESULT get_LanguageNativeName(BSTR* name) noexcept override { return CopyOut(m_data.LanguageNativeName, name); }
    HRESULT put_LanguageNativeName(BSTR name) noexcept override { return Store(m_data.LanguageNativeName, View(name)); }
    HRESULT get_CountryNativeName(BSTR* name) noexcept override { return CopyOut(m_data.CountryNativeName, name); }
    HRESULT put_CountryNativeName(BSTR name) noexcept override { return Store(m_data.CountryNativeName, View(name)); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT Clone(IClone** clone) noexcept override { return MakeOut<LocaleInfo>(clone, m_data); }
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(kLargestStoredSize, size); }

private:
    static constexpr SHORT kStreamVersion = 1;
    // Fixed, not measured: hosts size their buffers by it before they save.
    static constexpr ULARGE_INTEGER kLargestStoredSize = 5266;

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;

    LocaleInfoData m_data;
};

}  // namespace vemo
