// Every reader of time text. The first line of the input is the text, and the rest a picture.
#include "fuzzing.h"
#include "vemo/time.h"

namespace vemo::fuzz {
namespace {

/// Whatever a reader has accepted must survive the XML text.
void CheckRoundTrip(ITime& time) {
    const auto copy = Create<ITime>(CLSID_Time);
    BString text;
    // Starts unequal, so a Compare that leaves it alone cannot pass.
    LONG order = 1;
    Expect(time.QueryXMLTimeString(nullptr, text.put()) == S_OK && copy->SetFromXMLTimeString(text, nullptr) == S_OK);
    Expect(time.Compare(copy.get(), &order) == S_OK && order == 0);
}

}  // namespace

void Try(std::string_view input) {
    // Without a line break the whole input is the text and the picture is empty.
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const BString text(ToUtf16(input.substr(0, lineEnd)));
    const BString picture(ToUtf16(input.substr(std::min(lineEnd + 1, input.size()))));
    const auto time = Create<ITime>(CLSID_Time);
    BString written;

    // All readers work on the same object, so each one starts from what the earlier ones left in
    // it.
    for (LONG format = 0; format <= vemoTimeIsoMillisecondZ; ++format) {
        if (time->SetFromTimeString(TimeStringFormat{format}, text) == S_OK) CheckRoundTrip(*time);
    }
    if (time->SetFromXMLTimeString(text, nullptr) == S_OK) CheckRoundTrip(*time);
    if (time->SetFromPictureTimeString(picture, LOCALE_ENGLISH_US, nullptr, nullptr, text) == S_OK)
        CheckRoundTrip(*time);
    // This must succeed for any picture, even when no reader accepted the text and the time was
    // never set.
    Expect(time->QueryPictureTimeString(picture, LOCALE_ENGLISH_US, nullptr, nullptr, written.put()) == S_OK);

    const auto duration = Create<ITimeDuration>(CLSID_TimeDuration);
    duration->SetFromDurationString(text);
    // Whether or not the text was accepted, the duration must write itself and read its own text
    // back.
    Expect(duration->QueryDurationString(written.put()) == S_OK && duration->SetFromDurationString(written) == S_OK);
    Query<ITimeOffsetOperator>(time)->AddDuration(duration.get());
    // The addition may be refused, but what the time then holds must still survive the XML text.
    CheckRoundTrip(*time);

    const auto reference = Create<ITimeReference>(CLSID_TimeReference);
    reference->put_TimeZoneIanaID(text);
    // Called even if the zone ID was refused, and with any result.
    reference->ProjectToUTC(time.get());
}

}  // namespace vemo::fuzz
