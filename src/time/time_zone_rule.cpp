/*
 * Gives one zone rule its XML and binary forms. The XML form turns the sign of the bias and writes
 * the two changeover dates as text, while the binary form writes the fields as they are held. A
 * table of member names and field pointers lets one loop handle standard and daylight time alike,
 * for writing and for reading.
 */
#include "time/time_zone_rule.h"

#include <cstdio>

#include "hubkit/format.h"

namespace vemo {
namespace {

/// The members that describe standard time, or daylight time.
struct Period {
    // These three are XML member names, and the three below point to the fields that hold their
    // values.
    BSTR nameMember;
    BSTR dateMember;
    BSTR biasMember;
    RuleName TIME_ZONE_INFORMATION::*name;
    SYSTEMTIME TIME_ZONE_INFORMATION::*date;
    LONG TIME_ZONE_INFORMATION::*bias;
};

using Tzi = TIME_ZONE_INFORMATION;
// The order here is the order of the members in the XML.
constexpr Period kPeriods[] = {
    {u"StandardName"_bstr, u"StandardDate"_bstr, u"StandardBias"_bstr, &Tzi::StandardName, &Tzi::StandardDate,
     &Tzi::StandardBias},
    {u"DaylightName"_bstr, u"DaylightDate"_bstr, u"DaylightBias"_bstr, &Tzi::DaylightName, &Tzi::DaylightDate,
     &Tzi::DaylightBias},
};

// The third number is the day of the week, not the day of the month. A change on the second Sunday
// of March at 02:00 is held with year 0, month 3, weekday 0 and day 2, and becomes "0000-03-00-02
// 02:00:00.000".
String RuleDateText(const SYSTEMTIME& date) {
    return Format("{:04}-{:02}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", date.wYear, date.wMonth, date.wDayOfWeek,
                  date.wDay, date.wHour, date.wMinute, date.wSecond, date.wMilliseconds);
}

/// The fields that the text does not reach are 0.
SYSTEMTIME ParseRuleDate(StringView text) {
    SYSTEMTIME date{};
    // Scanning stops at the first part that does not fit and leaves the rest untouched, so the
    // structure has to be zeroed beforehand. Empty text gives a date of zeros, which in a Windows
    // rule means that no changeover takes place.
    std::sscanf(ToUtf8(text).c_str(), "%hu-%hu-%hu-%hu %hu:%hu:%hu.%hu", &date.wYear, &date.wMonth, &date.wDayOfWeek,
                &date.wDay, &date.wHour, &date.wMinute, &date.wSecond, &date.wMilliseconds);
    return date;
}

}  // namespace

HRESULT TimeZoneRule::Serialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    // The calls in the list run in order before their results are looked at, so one that fails
    // does not stop the others in its list.
    RETURN_IF_FAILED(MembersAdded({SetXmlType(*data, u"TimeZoneRule"_bstr), data->AddInteger(u"Year"_bstr, m_year),
                                   data->AddInteger(u"Bias"_bstr, Negated(m_rule.Bias))}));
    for (const Period& period : kPeriods) {
        RETURN_IF_FAILED(
            MembersAdded({m_dynamic ? S_OK : AddTextMember(*data, period.nameMember, (m_rule.*period.name).view()),
                          AddTextMember(*data, period.dateMember, RuleDateText(m_rule.*period.date)),
                          data->AddInteger(period.biasMember, m_rule.*period.bias)}));
    }
    return S_OK;
}
CATCH_RETURN

HRESULT TimeZoneRule::Deserialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    // Everything is read into locals and put in the object at the end, so a failure half way
    // leaves the old rule whole.
    TIME_ZONE_INFORMATION rule;
    LONG year = 0;
    bool dynamic = false;
    RETURN_IF_FAILED(ReadMember(*data, u"Year"_bstr, year));
    RETURN_IF_FAILED(ReadMember(*data, u"Bias"_bstr, rule.Bias));
    // Undoes the turn made by Serialize: 60 in the XML, an hour east of UTC, is held as -60.
    rule.Bias = Negated(rule.Bias);
    for (const Period& period : kPeriods) {
        BString name;
        BString date;
        const HRESULT named = ReadMember(*data, period.nameMember, name);
        RETURN_IF_FAILED(named);
        RETURN_IF_FAILED(ReadMember(*data, period.dateMember, date));
        RETURN_IF_FAILED(ReadMember(*data, period.biasMember, rule.*period.bias));
        rule.*period.name = RuleName(name.view());
        rule.*period.date = ParseRuleDate(date.view());
        // S_FALSE is no failure and passes the check above. If either name is absent, the rule
        // counts as dynamic and is written without names again.
        dynamic |= named == S_FALSE;
    }
    m_rule = rule;
    m_year = year;
    m_dynamic = dynamic;
    return S_OK;
}
CATCH_RETURN

HRESULT TimeZoneRule::Assign(IClone* source) noexcept {
    const auto other = ImplementationOf<TimeZoneRule>(source);
    if (!other) return E_INVALIDARG;
    m_rule = other->m_rule;
    m_year = other->m_year;
    return S_OK;
}

HRESULT TimeZoneRule::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    const auto rule = ImplementationOf<TimeZoneRule>(other);
    // The rule and its year decide. An object of another class is unequal and gives no error.
    return CopyOut(rule && rule->m_rule == m_rule && rule->m_year == m_year, equal);
}

HRESULT TimeZoneRule::ReadFrom(IStream& stream) {
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion));
    // The order must match WriteTo, since the stream has no names or markers between the fields.
    return ReadFields(stream, m_rule, m_year, m_dynamic);
}

HRESULT TimeZoneRule::WriteTo(IStream& stream, BOOL) {
    RETURN_IF_FAILED(WriteVersionWord(stream, kStreamVersion));
    return WriteFields(stream, m_rule, m_year, m_dynamic);
}

}  // namespace vemo
