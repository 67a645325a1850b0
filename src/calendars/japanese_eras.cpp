#include "calendars/japanese_eras.h"

#include "calendars/registry_text.h"
#include "hubkit/installation.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr StringView kErasKey = u"System\\CurrentControlSet\\Control\\Nls\\Calendars\\Japanese\\Eras";

struct EraValue {
    StringView start;
    StringView names;
};

/// What the key holds on a machine where nobody has made it.
constexpr EraValue kDefaultValues[] = {
    {u"1868 01 01", u"明治_明_Meiji_M"},  {u"1912 07 30", u"大正_大_Taisho_T"}, {u"1926 12 25", u"昭和_昭_Showa_S"},
    {u"1989 01 08", u"平成_平_Heisei_H"}, {u"2019 05 01", u"令和_令_Reiwa_R"},
};

/// A key with fewer eras than this is not trusted, and this many of the default ones take its place: machines whose
/// key was never written show the dates that they always showed.
constexpr std::size_t kBuiltInEras = 4;

std::vector<String> SplitNames(StringView text) {
    std::vector<String> names(1);
    for (const char16_t c : text) {
        if (c == u'_') {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    return names;
}

/// Passes over a value that is malformed. A well-formed one that names an impossible day starts at the first day.
void AddEra(std::vector<EraInfo>& eras, EraValue value) {
    const std::vector<String> names = SplitNames(value.names);
    if (value.start.size() != 10 || names.size() != 4 || std::ranges::count(names, String()) != 0) return;
    const int year = AsLong(value.start.substr(0, 4));
    const int month = AsLong(value.start.substr(5, 2));
    const int day = AsLong(value.start.substr(8, 2));
    eras.push_back({0, DateToTicks(year, month, day), year - 1, 1, 0, names[0], names[1], names[3]});
}

String NamesIn(const RegKey& key, StringView start) {
    const auto value = key.Read(start);
    if (value && value->type == REG_BINARY) return {value->data.begin(), value->data.end()};
    return ReadRegistryValueString(key, start);
}

/// An era ends in the year in which the next one starts.
void SortAndNumber(std::vector<EraInfo>& eras) {
    std::ranges::sort(eras, std::greater(), &EraInfo::ticks);
    int number = static_cast<int>(eras.size());
    int lastYear = kLastYear;
    for (EraInfo& era : eras) {
        era.era = number--;
        era.maxEraYear = lastYear - era.yearOffset;
        lastYear = era.yearOffset + 1;
    }
}

}  // namespace

std::vector<EraInfo> ReadJapaneseErasFromRegistry() {
    std::vector<EraInfo> eras;
    const RegKey key = OpenVersionedRegKey(HKEY_LOCAL_MACHINE, kErasKey);
    for (const String& start : key.ValueNames()) AddEra(eras, {start, NamesIn(key, start)});
    if (eras.size() < kBuiltInEras) {
        eras.clear();
        const std::span<const EraValue> defaults = kDefaultValues;
        for (const EraValue& value : key ? defaults.first(kBuiltInEras) : defaults) AddEra(eras, value);
    }
    SortAndNumber(eras);
    return eras;
}

const std::vector<EraInfo>& GetJapaneseEras() {
    static const std::vector<EraInfo> eras = ReadJapaneseErasFromRegistry();
    return eras;
}

}  // namespace vemo::DateTimeSupport
