// Formatting dates through the public interfaces. The calendars' own rows, which no interface reaches, are timed by
// the inner program, which links the calendars and never loads the library.
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <ctime>

#include "days.h"
#include "platform/nls/locale.h"
#include "vemo/calendars.h"

namespace vemo::bench {
namespace {

constexpr DATE kDayOf1970 = 25'569;

void Formatting(const std::string& name, BSTR pattern, const char16_t* icuPattern,
                const char* strftimePattern = nullptr) {
    const auto format = Create<IDateFormat>(CLSID_DateFormat);
    Check(format->put_LocaleName(u"en-US"_bstr));
    Check(format->put_Calendar(CAL_GREGORIAN));
    Check(format->put_FormatString(pattern));
    const auto ours = Query<INumberFormat>(format);

    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat peer(icuPattern, icu::Locale::getUS(), status);
    peer.setTimeZone(*icu::TimeZone::getGMT());
    Check(U_SUCCESS(status) ? S_OK : E_FAIL);

    BString text;
    icu::UnicodeString peerText;
    const Side side = OverDays(50'000, [&](double days) { Check(ours->ValueToString(kDayOf1970 + days, text.put())); });
    // To the millisecond, as ours. This call takes no status, so the texts are compared instead.
    const auto icuText = [&](double days) { peer.format(std::round(days * kMillisecondsPerDay), peerText.remove()); };
    Compare(name, side, "ICU", OverDays(50'000, icuText), SpeedAtLeast(3));
    bool icuAgrees = true;
    OverDays(1000, [&](double days) {
        Check(ours->ValueToString(kDayOf1970 + days, text.put()));
        icuText(days);
        icuAgrees = icuAgrees && text.view() == StringView(peerText.getBuffer(), peerText.length());
    }).work();
    if (!icuAgrees) ReportFailure(name + ", ICU", "the two sides disagree");
    if (!strftimePattern) return;

    // The C library's fastest way to the same text: the fields of a UTC time, then the pattern.
    char peerBuffer[64];
    const auto seconds = [](double days) {
        return static_cast<std::time_t>(std::llround(days * kMillisecondsPerDay) / 1000);
    };
    const auto theirs = [&](double days) {
        const std::time_t moment = seconds(days);
        std::tm fields;
        gmtime_r(&moment, &fields);
        DoNotOptimize(std::strftime(peerBuffer, sizeof peerBuffer, strftimePattern, &fields));
    };
    Compare(name, side, "strftime", OverDays(50'000, theirs), SpeedAtLeast(1));
    bool agree = true;
    OverDays(1000, [&](double days) {
        Check(ours->ValueToString(kDayOf1970 + days, text.put()));
        theirs(days);
        agree = agree && ToUtf8(text.view()) == peerBuffer;
    }).work();
    if (!agree) ReportFailure(name + ", strftime", "the two sides disagree");
}

}  // namespace

void RunBenchmarks() {
    Formatting("ValueToString, numeric", u"yyyy-MM-dd HH:mm:ss"_bstr, u"yyyy-MM-dd HH:mm:ss", "%Y-%m-%d %H:%M:%S");
    Formatting("ValueToString, long", u"dddd, MMMM d, yyyy h:mm:ss tt"_bstr, u"EEEE, MMMM d, y h:mm:ss a");
}

}  // namespace vemo::bench
