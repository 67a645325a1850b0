/*
 * Works out the local arrival time of a flight from Berlin to New York, from a local departure
 * time and a duration.
 */
#include "vemo/time.h"

#include "tour.h"

namespace tour {
namespace {

void ShowTime() {
    const auto zones = Create<ITimeZoneFactory>(CLSID_TimeZoneFactory);
    ComPtr<ITimeReference> berlin;
    ComPtr<ITimeReference> newYork;
    // The two zones are looked up by different kinds of name: an IANA identifier here, a Windows
    // zone name for New York.
    Check(zones->CreateTimeReferenceFromIanaID(u"Europe/Berlin"_bstr, berlin.put()));
    Check(zones->CreateTimeReference(u"Eastern Standard Time"_bstr, newYork.put()));

    auto time = Create<ITime>(CLSID_Time);
    BString text;
    Check(time->SetFromXMLTimeString(u"2024-03-20T10:15"_bstr, nullptr));
    Check(time->QueryXMLTimeString(berlin.get(), text.put()));
    Show("a flight leaves Berlin", text.view());

    // New York is on daylight time already, and Berlin is not.
    const auto duration = Create<ITimeDuration>(CLSID_TimeDuration);
    const auto arrival = Create<ITimeInstant>(CLSID_TimeInstant);
    Check(duration->SetFromDurationString(u"PT8H50M"_bstr));
    Check(arrival->putref_Time(time.get()));
    // The time itself carries no zone, so the instant needs this reference to know what 10:15
    // means. That is 09:15 UTC; 8:50 later it is 18:05 UTC, or 14:05 in New York.
    Check(arrival->putref_TimeReference(berlin.get()));
    Check(Query<ITimeOffsetOperator>(arrival)->AddDuration(duration.get()));
    Check(arrival->ProjectToTimeReference(newYork.get()));
    Check(arrival->get_Time(time.put()));
    Check(time->QueryXMLTimeString(newYork.get(), text.put()));
    Show("8:50 later, in New York", text.view());
}

const Chapter kChapter{10, "Times and zones", ShowTime};

}  // namespace
}  // namespace tour
