#include "platform/nls/locale.h"

#include <unicode/uloc.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/nls/icu_data.h"

namespace vemo {
namespace {

constexpr LCID kLocaleNeutral = 0;
constexpr LCID kLocaleSystemDefault = 0x0800;
constexpr LCID kLocaleCustomDefault = 0x0C00;
constexpr LCID kLargestId = 0xFFFFF;  // A language, a country and a sort order.
constexpr LCID kWithoutSortOrder = 0xFFFF;
constexpr LCID kLargestLanguage = 0x3FF;

/// Names compare without case, and "_" is as good as "-".
String KeyOf(StringView name) {
    String key = MakeLower(name);
    std::ranges::replace(key, u'_', u'-');
    return key;
}

String NameOf(const std::string& icuName, LCID id) {
    String name = ToUtf16(icuName);
    std::ranges::replace(name, u'_', u'-');
    // The Chinese locales that have an identifier go by their country alone.
    const std::string country = icu_data::NamePart(uloc_getCountry, icuName);
    const bool byCountry = name.starts_with(u"zh-") && !country.empty() && id != LOCALE_CUSTOM_UNSPECIFIED;
    return byCountry ? u"zh-" + ToUtf16(country) : name;
}

/// Every locale that has been asked for. Only what exists is remembered, so callers cannot make it grow without end.
class Catalogue {
public:
    using Setting = std::pair<const std::string, const Locale*>;

    static Catalogue& Instance() {
        static Catalogue catalogue;
        return catalogue;
    }

    const Locale* ByName(StringView name) {
        if (name.empty()) return &m_invariant;
        const auto known = m_icuNames.find(KeyOf(name));
        if (known == m_icuNames.end()) return nullptr;
        const std::lock_guard lock(m_mutex);
        if (const auto made = m_locales.find(known->second); made != m_locales.end()) return &made->second;
        const LCID id = icu_data::IdOf(known->second);
        return &m_locales.try_emplace(known->second, known->second, NameOf(known->second, id), id).first->second;
    }

    const Locale* ById(LCID id) {
        if (id == LOCALE_INVARIANT) return &m_invariant;
        if (id > kLargestId) return nullptr;
        id &= kWithoutSortOrder;
        const std::lock_guard lock(m_mutex);
        if (const auto known = m_byId.find(id); known != m_byId.end()) return known->second;

        const std::string icuName = icu_data::LocaleOf(id);
        if (icuName.empty()) return nullptr;
        const Locale* locale = ByName(ToUtf16(icuName));
        // The name that goes with an identifier may have a script that the name of the data lacks.
        if (!locale) {
            locale = ByName(ToUtf16(icu_data::NamePart(uloc_getLanguage, icuName) + '_' +
                                    icu_data::NamePart(uloc_getCountry, icuName)));
            if (locale && locale->Id() != id) return nullptr;
        }
        // For a country that it does not know, ICU falls back to the language.
        if (!locale || (id > kLargestLanguage && locale->Id() <= kLargestLanguage)) return nullptr;
        return m_byId[id] = locale;
    }

    /// `value` is that of an environment variable, such as "de_DE.UTF-8@euro".
    const Setting& BySetting(std::string_view value) {
        const std::lock_guard lock(m_mutex);
        if (const auto known = m_bySetting.find(value); known != m_bySetting.end()) return *known;
        const String name = ToUtf16(value.substr(0, value.find_first_of(".@")));
        const Locale* locale = name.empty() ? nullptr : ByName(name);
        return *m_bySetting.emplace(value, locale ? locale : ByName(u"en-US")).first;
    }

private:
    Catalogue() {
        for (const std::string& name : icu_data::AvailableLocales(icu_data::kWithAliases))
            m_icuNames[KeyOf(ToUtf16(name))] = name;
    }

    const Locale m_invariant{"en", u"", LOCALE_INVARIANT};
    std::map<String, std::string> m_icuNames;
    std::recursive_mutex m_mutex;
    std::map<std::string, Locale> m_locales;
    std::map<LCID, const Locale*> m_byId;
    std::map<std::string, const Locale*, std::less<>> m_bySetting;
};

std::string_view LocaleSetting() noexcept {
    constexpr std::string_view kAll = "LC_ALL=";
    constexpr std::string_view kLanguage = "LANG=";
    // One pass in place of two calls of getenv: this runs for every number that is written or read.
    std::string_view language;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (**entry != 'L') continue;
        const std::string_view variable = *entry;
        if (variable.starts_with(kAll) && variable != kAll) return variable.substr(kAll.size());
        if (variable.starts_with(kLanguage)) language = variable.substr(kLanguage.size());
    }
    return language;
}

}  // namespace

const Locale* Locale::Find(StringView name) { return Catalogue::Instance().ByName(name); }

const Locale* Locale::Find(LCID id) {
    switch (id) {
        case kLocaleNeutral:
        case kLocaleSystemDefault:
        case kLocaleCustomDefault:
        case LOCALE_USER_DEFAULT:
        case LOCALE_CUSTOM_UNSPECIFIED: return &User();
    }
    // Formatting asks for one locale over and over, and should not take a lock for it.
    constinit thread_local const Locale* last = nullptr;
    if (!last || last->Id() != id) last = Catalogue::Instance().ById(id);
    return last;
}

const Locale& Locale::User() {
    constinit thread_local const Catalogue::Setting* last = nullptr;
    const std::string_view setting = LocaleSetting();
    if (!last || last->first != setting) last = &Catalogue::Instance().BySetting(setting);
    return *last->second;
}

Locale::Locale(std::string icuName, String name, LCID id)
    : m_icuName(std::move(icuName)),
      m_name(std::move(name)),
      m_id(id),
      m_rightToLeft(uloc_isRightToLeft(m_icuName.c_str())) {}

CALID Locale::DefaultCalendar() const {
    return m_defaultCalendar.Get([&] { return icu_data::DefaultCalendar(m_icuName); });
}

const DateTexts* Locale::Dates(CALID calendar) const {
    if (!icu_data::HasDateTexts(calendar)) return nullptr;
    return &m_dates[calendar].Get([&] {
        DateTexts texts = icu_data::ReadDateTexts(m_icuName, calendar);
        if (m_id == LOCALE_INVARIANT) {
            texts.shortDate = u"MM/dd/yyyy";
            texts.longDate = u"dddd, dd MMMM yyyy";
            texts.yearMonth = u"yyyy MMMM";
        }
        return texts;
    });
}

const TimeTexts& Locale::Times() const {
    return m_times.Get([&] {
        return m_id == LOCALE_INVARIANT ? TimeTexts{u"HH:mm:ss", u":", u"AM", u"PM"}
                                        : icu_data::ReadTimeTexts(m_icuName);
    });
}

const NumberLayout& Locale::Numbers() const {
    return m_numbers.Get([&] { return icu_data::ReadNumberLayout(m_icuName); });
}

const NumberLayout& Locale::Currency() const {
    return m_currency.Get([&] { return icu_data::ReadCurrencyLayout(m_icuName); });
}

}  // namespace vemo
