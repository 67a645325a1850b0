/*
 * Converts times between UTC and local time by a Windows-style zone's rules, and stores, loads,
 * copies and compares the zone. The state is one record: three texts, a default rule with its
 * year, and a map from year to dynamic rule. Rules cross the interface as TimeZoneRule objects
 * with copies of the data, so a change to one that was handed out reaches the zone only when it is
 * put back. The binary stream and the XML form carry the same record, but only the XML form names
 * its members.
 */
#include "time/time_zone_info.h"

#include "platform/automation/ole_date.h"
#include "time/date_fields.h"
#include "time/object_arrays.h"
#include "time/time_zone_rule.h"

namespace vemo {
namespace {

// Rules are evaluated from 1601 on, so an earlier year is converted as one of these and moved back.
constexpr WORD kEarlyCommonYear = 1602;
constexpr WORD kEarlyLeapYear = 1604;

// Drives both stored forms. The names are the XML members, and the order is the order of the texts
// in the binary stream, so moving an entry changes the stream layout.
constexpr std::pair<BSTR, String ZoneRecord::*> kTexts[] = {
    {u"WindowsID"_bstr, &ZoneRecord::WindowsID},
    {u"DisplayName"_bstr, &ZoneRecord::DisplayName},
    {u"CustomDescription"_bstr, &ZoneRecord::CustomDescription}};

}  // namespace

// Hands out a copy of the rule. Setting a property on it leaves the zone alone until
// put_DefaultRule takes it back.
HRESULT TimeZoneInfo::get_DefaultRule(ITimeZoneRule** rule) noexcept {
    return MakeOut<TimeZoneRule>(rule, m_record.defaultRuleYear, m_record.defaultRule);
}

// Works through the interface, so another implementation of ITimeZoneRule will do. The values are
// gathered in a local copy first, and a getter that fails leaves the zone as it was.
HRESULT TimeZoneInfo::put_DefaultRule(ITimeZoneRule* rule) noexcept {
    if (!rule) return E_INVALIDARG;
    // Starts from the present rule because the interface calls below bring no names: the zone
    // keeps its standard and daylight names.
    TIME_ZONE_INFORMATION taken = m_record.defaultRule;
    LONG year = 0;
    RETURN_IF_FAILED(rule->get_Year(&year));
    RETURN_IF_FAILED(rule->get_Bias(&taken.Bias));
    RETURN_IF_FAILED(rule->get_DaylightBias(&taken.DaylightBias));
    RETURN_IF_FAILED(rule->get_StandardBias(&taken.StandardBias));
    RETURN_IF_FAILED(rule->get_DaylightDate(&taken.DaylightDate));
    RETURN_IF_FAILED(rule->get_StandardDate(&taken.StandardDate));
    // The record counts west of UTC as the registry does, the rule east: stored zones and hosts keep each sign.
    taken.Bias = Negated(taken.Bias);
    m_record.defaultRuleYear = year;
    return Store(m_record.defaultRule, taken);
}

// The first CopyOut puts 0 in the result, so a zone without dynamic rules answers S_FALSE with
// year 0. The map is sorted by year, so its first key is the earliest.
HRESULT TimeZoneInfo::get_FirstRuleYear(LONG* year) noexcept {
    RETURN_IF_FAILED(CopyOut(0, year));
    return m_record.dynamicRules.empty() ? S_FALSE : CopyOut(m_record.dynamicRules.begin()->first, year);
}

HRESULT TimeZoneInfo::get_LastRuleYear(LONG* year) noexcept {
    RETURN_IF_FAILED(CopyOut(0, year));
    return m_record.dynamicRules.empty() ? S_FALSE : CopyOut(m_record.dynamicRules.rbegin()->first, year);
}

// Steps through the years as a ring. With rules for 2006, 2007 and 2010, 2006 gives 2007 with
// S_OK, and 2010 gives 2006 with S_FALSE, which tells the caller that the walk has wrapped. A year
// without a rule, or a zone with fewer than two rules, gets E_FAIL and leaves the result
// unwritten.
HRESULT TimeZoneInfo::QueryNextRuleYear(LONG year, LONG* next) noexcept {
    RETURN_IF_NULL(next);
    const auto& rules = m_record.dynamicRules;
    if (rules.size() < 2 || !rules.contains(year)) return E_FAIL;
    const auto later = rules.upper_bound(year);
    *next = (later != rules.end() ? later : rules.begin())->first;
    return later != rules.end() ? S_OK : S_FALSE;
}

// Looks for exactly this year and does not fall back to the default rule, as Convert does.
HRESULT TimeZoneInfo::QueryDynamicRule(LONG year, ITimeZoneRule** rule) noexcept {
    RETURN_IF_NULL(rule);
    const auto found = m_record.dynamicRules.find(year);
    return found != m_record.dynamicRules.end() ? MakeOut<TimeZoneRule>(rule, year, found->second) : E_FAIL;
}

// Files the rule under its own year, replacing one already there. Unlike put_DefaultRule it needs
// this library's own class, because it takes the whole record from it, names and sign of the bias
// included.
HRESULT TimeZoneInfo::AddDynamicRule(ITimeZoneRule* rule) noexcept try {
    const auto own = ImplementationOf<TimeZoneRule>(rule);
    return own ? Store(m_record.dynamicRules[own->Year()], own->Rule()) : E_INVALIDARG;
}
CATCH_RETURN

HRESULT TimeZoneInfo::Convert(RuleConversion convert, VARIANT_BOOL dynamicRules, VARIANT_BOOL daylight,
                              const _WKSDateTime* from, _WKSDateTime* to) const noexcept {
    RETURN_IF_NULL(from && to);
    SYSTEMTIME time = SystemTimeOf(*from);
    const WORD year = time.wYear;
    const auto dynamic = dynamicRules ? m_record.dynamicRules.find(year) : m_record.dynamicRules.end();
    // A year without a rule of its own takes the default one, not its neighbour's: stored times were converted so.
    const TIME_ZONE_INFORMATION& rule = dynamic != m_record.dynamicRules.end() ? dynamic->second : m_record.defaultRule;
    // Without daylight saving the standard bias goes too: hosts take the switch off for the bare offset.
    TIME_ZONE_INFORMATION biasAlone;
    biasAlone.Bias = rule.Bias;

    // The year 1500 has no leap day and is converted as 1602, while 1600 has one and is converted
    // as 1604.
    if (year < kEarlyCommonYear) time.wYear = HasGregorianLeapDay(year) ? kEarlyLeapYear : kEarlyCommonYear;
    // Daylight saving is on for VARIANT_TRUE alone, which is -1, while the dynamicRules flag is on
    // for a nonzero value.
    const auto converted = convert(daylight == VARIANT_TRUE ? rule : biasAlone, time);
    if (!converted) return E_FAIL;
    _WKSDateTime fields = FieldsOf(*converted);
    // Moves the result back by the same distance, so a change of year survives. If 31 December
    // 1500 passes midnight, it comes out in 1603, and 1603 - (1602 - 1500) gives 1501.
    fields.year = static_cast<SHORT>(fields.year - (time.wYear - year));
    // SYSTEMTIME stops at milliseconds, so the fraction is taken from the input. That is exact,
    // since a bias is in whole minutes.
    fields.nanosecond = from->nanosecond;
    return CopyOut(fields, to);
}

HRESULT TimeZoneInfo::Assign(IClone* source) noexcept try {
    const auto other = ImplementationOf<TimeZoneInfo>(source);
    if (!other) return E_INVALIDARG;
    // The copy is made before the old record is given up, so running out of memory here leaves the
    // zone unchanged.
    m_record = ZoneRecord(other->m_record);
    return S_OK;
}
CATCH_RETURN

HRESULT TimeZoneInfo::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    // An object of another class is unequal and not an error, whereas Assign refuses it.
    const auto zone = ImplementationOf<TimeZoneInfo>(other);
    return CopyOut(zone && zone->m_record == m_record, equal);
}

// Reads what WriteTo writes, and also the older layout, which has one more LONG before the texts
// and another after them. Both are read just to move the stream on.
HRESULT TimeZoneInfo::ReadFrom(IStream& stream) {
    SHORT version = 0;
    SHORT count = 0;
    LONG unused = 0;
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion, &version));
    if (version < kStreamVersion) RETURN_IF_FAILED(ReadFields(stream, unused));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(ReadString(stream, m_record.*text));
    if (version < kStreamVersion) RETURN_IF_FAILED(ReadFields(stream, unused));
    RETURN_IF_FAILED(ReadFields(stream, m_record.defaultRuleYear, m_record.defaultRule, count));

    m_record.dynamicRules.clear();
    // A count of zero or less reads no rules. If a year occurs twice, the later entry wins.
    for (; count > 0; --count) {
        LONG year = 0;
        TIME_ZONE_INFORMATION rule;
        RETURN_IF_FAILED(ReadFields(stream, year, rule));
        m_record.dynamicRules[year] = rule;
    }
    return S_OK;
}

HRESULT TimeZoneInfo::WriteTo(IStream& stream, BOOL) {
    const auto& rules = m_record.dynamicRules;
    // The count is stored as a SHORT, so a larger map could not be read back. The test comes
    // before the first write, so a refused zone puts nothing in the stream.
    if (rules.size() > INT16_MAX) return E_FAIL;
    RETURN_IF_FAILED(WriteVersionWord(stream, kStreamVersion));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(WriteString(stream, m_record.*text));
    RETURN_IF_FAILED(
        WriteFields(stream, m_record.defaultRuleYear, m_record.defaultRule, static_cast<SHORT>(rules.size())));
    for (const auto& [year, rule] : rules) RETURN_IF_FAILED(WriteFields(stream, year, rule));
    return S_OK;
}

HRESULT TimeZoneInfo::Serialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(SetXmlType(*data, u"TimeZoneInfo"_bstr));
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(AddTextMember(*data, name, m_record.*text));
    // Made without the dynamic flag, so its XML has the two names. The yearly rules below pass
    // true and leave them out.
    const auto defaultRule = Make<TimeZoneRule>(m_record.defaultRuleYear, m_record.defaultRule);
    RETURN_IF_FAILED(data->AddObject(u"DefaultRule"_bstr, defaultRule->AsUnknown()));
    // A zone without dynamic rules has no DynamicTimeZoneRules member at all, and Deserialize
    // accepts its absence.
    if (m_record.dynamicRules.empty()) return S_OK;

    ComPtr<IArray> rules;
    RETURN_IF_FAILED(CreateXmlArray(u"DynamicTimeZoneRule"_bstr, rules));
    for (const auto& [year, rule] : m_record.dynamicRules)
        RETURN_IF_FAILED(rules->Add(Make<TimeZoneRule>(year, rule, true)->AsUnknown()));
    return data->AddObject(u"DynamicTimeZoneRules"_bstr, rules.get());
}
CATCH_RETURN

HRESULT TimeZoneInfo::Deserialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    for (const auto& [name, text] : kTexts) RETURN_IF_FAILED(ReadMember(*data, name, m_record.*text));
    ComPtr<IUnknown> defaultRule;
    RETURN_IF_FAILED(ReadMember(*data, u"DefaultRule"_bstr, u"TimeZoneRule"_bstr, defaultRule));
    // Without a usable DefaultRule member the zone keeps the default rule it had.
    if (const auto rule = ImplementationOf<TimeZoneRule>(defaultRule.get())) {
        m_record.defaultRuleYear = rule->Year();
        m_record.defaultRule = rule->Rule();
    }
    ComPtr<IUnknown> rules;
    RETURN_IF_FAILED(ReadMember(*data, u"DynamicTimeZoneRules"_bstr, u"ArrayOfDynamicTimeZoneRule"_bstr, rules));
    // Keyed by the rule's year as in AddDynamicRule, so the last of several rules for one year
    // stays.
    const auto file = [&](const TimeZoneRule& rule) { m_record.dynamicRules[rule.Year()] = rule.Rule(); };
    return rules ? ForEachElement<TimeZoneRule>(rules.get(), file) : S_OK;
}
CATCH_RETURN

}  // namespace vemo
