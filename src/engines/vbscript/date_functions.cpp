#include "engines/vbscript/builtins.h"
#include "platform/automation/ole_date.h"
#include "platform/zones/local_time.h"

namespace vemo::vbscript {
namespace {

using namespace std::chrono;

/// An interval of `DateAdd` and `DateDiff`: so many months, or else so many seconds.
struct Interval {
    StringView code;
    LONGLONG months;
    LONGLONG seconds;
};

constexpr Interval kIntervals[] = {{u"yyyy", 12, 0},    {u"q", 3, 0},      {u"m", 1, 0},
                                   {u"ww", 0, 604'800}, {u"d", 0, 86'400}, {u"y", 0, 86'400},
                                   {u"h", 0, 3'600},    {u"n", 0, 60},     {u"s", 0, 1}};

const Interval& IntervalOf(Arguments a) {
    const auto* interval = std::ranges::find(kIntervals, MakeLower(a.Text(0)), &Interval::code);
    if (interval == std::end(kIntervals)) Fail(kInvalidArgument);
    return *interval;
}

Date DateAt(MillisecondTime time) {
    const DATE date = TimePointToDate(time);
    if (!IsValidDate(date)) Fail(kInvalidArgument);
    return {date};
}

LONGLONG MonthNumber(const SYSTEMTIME& time) noexcept { return time.wYear * 12 + time.wMonth - 1; }

year_month MonthAt(LONGLONG number) {
    if (number / 12 < 100 || number / 12 > 9999) Fail(kInvalidArgument);
    return year(static_cast<int>(number / 12)) / static_cast<int>(number % 12 + 1);
}

}  // namespace

SYSTEMTIME FieldsOf(const Value& date) {
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(ToDouble(Convert(date, VT_DATE)), &time)) Fail(kOverflow);
    return time;
}

Date LocalNow() { return DateAt(floor<seconds>(FromSystemTime(GetLocalTime()).value())); }

Date DateSerial(LONGLONG year, LONGLONG month, LONGLONG day) {
    if (year >= 0 && year < 100) year += year < 30 ? 2000 : 1900;
    return DateAt(sys_days(MonthAt(year * 12 + month - 1) / 1) + days(day - 1));
}

Date TimeSerial(LONGLONG hour, LONGLONG minute, LONGLONG second) {
    return DateAt(*DateToTimePoint(0) + hours(hour) + minutes(minute) + seconds(second));
}

Value DateAdd(Arguments a) {
    const Interval& interval = IntervalOf(a);
    if (Is<Null>(a[2])) return Null();
    SYSTEMTIME time = FieldsOf(a[2]);
    const year_month month = MonthAt(MonthNumber(time) + interval.months * a.Whole(1));
    time.wYear = static_cast<WORD>(int(month.year()));
    time.wMonth = static_cast<WORD>(unsigned(month.month()));
    time.wDay = static_cast<WORD>(std::min<unsigned>(time.wDay, unsigned((month / last).day())));
    return DateAt(FromSystemTime(time).value() + seconds(interval.seconds * a.Whole(1)));
}

/// Counts the boundaries between the two dates; a week begins on Sunday.
Value DateDiff(Arguments a) {
    const Interval& interval = IntervalOf(a);
    if (Is<Null>(a[1]) || Is<Null>(a[2])) return Null();
    const auto ordinal = [&](const SYSTEMTIME& time) {
        constexpr sys_days kFirstSunday = year(1) / January / 7;
        return interval.months ? MonthNumber(time) / interval.months
                               : (FromSystemTime(time).value() - kFirstSunday) / seconds(interval.seconds);
    };
    return WholeValue(ordinal(FieldsOf(a[2])) - ordinal(FieldsOf(a[1])));
}

}  // namespace vemo::vbscript
