/*
 * Writes a time with its offset as XML text and reads such text back. Writing has one form, while
 * reading has two parsers, and a registry setting picks one for the life of the process. The
 * strict parser eats the text from the front and accepts it only if nothing is left over. The
 * older one looks at fixed positions and lets much irregular text through. Both return nothing for
 * text they refuse, and otherwise the fields with an offset in minutes.
 */
#include "time/xml_time_text.h"

#include "hubkit/installation.h"

namespace vemo {
namespace {

/// Reads YYYY[-MM[-DD]][Thh[:][mm][:][ss][.f][Z|±hh[[:]mm]]], and the other years that the writer can produce.
class StrictParser {
public:
    explicit StrictParser(StringView text) noexcept : m_rest(text) {}

    std::optional<TimeWithOffset> Parse() noexcept {
        // Without a T the text must end after the date, so "2024-05-06Z" is refused here, though
        // the older parser takes it. A refusal also drops the fields filled so far.
        const bool wellFormed = TakeDate() && (!Take(u'T') || (TakeTime() && TakeZone())) && m_rest.empty();
        return wellFormed ? std::optional(m_time) : std::nullopt;
    }

private:
    bool Take(char16_t unit) noexcept { return vemo::Take(m_rest, unit); }

    // Changes neither the value nor the remaining text when it fails. TakeTime relies on this to
    // treat minutes and seconds as optional.
    bool TakeTwoDigits(LONGLONG& value, int largest) noexcept {
        if (m_rest.size() < 2 || !IsDigit(m_rest[0]) || !IsDigit(m_rest[1])) return false;
        const int number = (m_rest[0] - u'0') * 10 + (m_rest[1] - u'0');
        if (number > largest) return false;
        value = number;
        m_rest.remove_prefix(2);
        return true;
    }

    StringView TakeDigits() noexcept {
        const StringView digits = LeadingDigits(m_rest);
        m_rest.remove_prefix(digits.size());
        return digits;
    }

    bool TakeDate() noexcept {
        LooseFields& fields = m_time.fields;
        const bool negative = Take(u'-');
        const StringView year = TakeDigits();
        // A minus sign lets three digits do, so "-044" is read as -44. The limit of five digits
        // also keeps the sum below small.
        if (year.size() < (negative ? 3 : 4) || year.size() > 5) return false;
        fields.year = 0;
        for (const char16_t digit : year) fields.year = fields.year * 10 + (digit - u'0') * (negative ? -1 : 1);

        // Only a plain four-digit year may stand alone or with just a month. "2024-05" is
        // accepted, but "12024-05" is not: such a year needs the full date and a T after it.
        const bool isPlainYear = !negative && year.size() == 4;
        if (!Take(u'-')) return isPlainYear;
        if (!TakeTwoDigits(fields.month, 12)) return false;
        if (!Take(u'-')) return isPlainYear;
        return TakeTwoDigits(fields.day, 31) && (isPlainYear || m_rest.starts_with(u'T'));
    }

    bool TakeTime() noexcept {
        LooseFields& fields = m_time.fields;
        if (!TakeTwoDigits(fields.hour, 23)) return false;
        Take(u':');
        // The result is ignored on purpose. In "T12:75" the 75 fits neither minute nor second,
        // stays in the text and makes TakeZone fail, while "T12::30" is read as 30 seconds past
        // the hour.
        TakeTwoDigits(fields.minute, 59);
        Take(u':');
        TakeTwoDigits(fields.second, 59);
        if (!Take(u'.')) return true;
        const StringView digits = TakeDigits();
        fields.nanosecond = FractionToNanoseconds(digits);
        // A point with no digit after it is refused.
        return !digits.empty();
    }

    bool TakeZone() noexcept {
        if (m_rest.empty() || Take(u'Z') || Take(u'z')) return true;
        const bool west = Take(u'-');
        LONGLONG hours = 0;
        LONGLONG minutes = 0;
        if (!(west || Take(u'+')) || !TakeTwoDigits(hours, 23)) return false;
        // After the hours, a colon or leftover text calls for two digits of minutes: "+05",
        // "+0530" and "+05:30" are accepted, "+05:" is not.
        if ((Take(u':') || !m_rest.empty()) && !TakeTwoDigits(minutes, 59)) return false;
        // The sign covers both parts, so "-05:30" gives -330.
        m_time.offsetMinutes = static_cast<LONG>((hours * 60 + minutes) * (west ? -1 : 1));
        return true;
    }

    StringView m_rest;
    TimeWithOffset m_time;
};

// Never refuses: text without a leading sign, Z among it, counts as 0.
LONG ReadLenientOffset(StringView zone) noexcept {
    if (!zone.starts_with(u'+') && !zone.starts_with(u'-')) return 0;
    const StringView size = zone.substr(1);
    // Exactly four digits in a row are hours and minutes, so "+0530" gives 330. Otherwise minutes
    // are looked for behind a two-digit hour and one separator, as in "+05:30".
    const bool packed = LeadingDigits(size).size() == 4;
    const LONGLONG hours = AsLong(packed ? size.substr(0, 2) : size);
    const LONGLONG minutes = packed ? AsLong(size.substr(2)) : size.size() >= 5 ? AsLong(size.substr(3)) : 0;
    return static_cast<LONG>(
        std::clamp<LONGLONG>((hours * 60 + minutes) * (zone[0] == u'-' ? -1 : 1), INT32_MIN, INT32_MAX));
}

/// The older parser: it takes a number at each field's position, and looks at few of the other characters.
std::optional<TimeWithOffset> ParseByPosition(StringView text) noexcept {
    const bool negative = text.starts_with(u'-');
    text.remove_prefix(negative ? 1 : 0);
    const std::size_t size = text.size();
    const auto isAt = [&](std::size_t at, StringView units) {
        return at < size && units.find(text[at]) != StringView::npos;
    };
    const bool hasHour = isAt(10, u"T");
    const bool hasMinute = hasHour && isAt(13, u":");
    if (size < 4 || (hasHour && size < 12)) return std::nullopt;
    // Position 10 may hold the zone instead of a T, so a date can have an offset without a time,
    // as in "2024-05-06+02:00".
    if ((size > 4 && !isAt(4, u"-")) || (size > 7 && !isAt(7, u"-")) || (size > 10 && !isAt(10, u"+-TZz")))
        return std::nullopt;

    TimeWithOffset time;
    time.fields.year = LONGLONG{AsLong(text)} * (negative ? -1 : 1);
    // Position of the mark before the next field: 4, 7, 10, 13 and 16, and 19 after the seconds.
    // Each field that is present moves it on by its two digits and one mark.
    std::size_t separator = 4;
    for (const auto& [field, present] : {std::pair{&LooseFields::month, size > 4},
                                         {&LooseFields::day, size > 7},
                                         {&LooseFields::hour, hasHour},
                                         {&LooseFields::minute, hasMinute},
                                         {&LooseFields::second, hasMinute && isAt(16, u":")}}) {
        // A field is present only if those before it are, so the first gap ends the date and time.
        if (!present) break;
        time.fields.*field = AsLong(TextFrom(text, separator + 1));
        separator += 3;
    }
    if (size > 19 && isAt(separator, u"."))
        time.fields.nanosecond = FractionToNanoseconds(LeadingDigits(TextFrom(text, separator + 1)));
    // The search starts where the fields ended, or the hyphens of the date would be taken for the
    // sign of an offset.
    time.offsetMinutes = ReadLenientOffset(TextFrom(text, text.find_first_of(u"+-Zz", separator)));
    return time;
}

}  // namespace

ShortText WriteXmlTime(const _WKSDateTime& time, LONG offsetMinutes) noexcept {
    // The fraction is written only when there is one.
    ShortText text = WriteFixedText(time, time.nanosecond == 0 ? vemoTimeIsoSecond : vemoTimeIsoFraction);
    // Widened first, because the lowest LONG has no positive counterpart in 32 bits. An offset of
    // -330 is written "-05:30", and 0 is written "+00:00", not Z.
    const LONGLONG size = std::abs(LONGLONG{offsetMinutes});
    text.Add(offsetMinutes < 0 ? u'-' : u'+').AddNumber(size / 60, 2).Add(u':').AddNumber(size % 60, 2);
    return text;
}

std::optional<TimeWithOffset> ReadXmlTime(StringView text) {
    // Read once, at the first call, so a change of the setting takes effect in the next process. A
    // nonzero value picks the older parser, and a missing one the strict parser.
    static const bool kUseOldParser = OpenVersionedRegKey(HKEY_CURRENT_USER, u"Software\\VEMO\\Settings")
                                          .ReadDword(u"UseOldSetFromXMLTimeString")
                                          .value_or(0) != 0;
    return kUseOldParser ? ParseByPosition(text) : StrictParser(text).Parse();
}

}  // namespace vemo
