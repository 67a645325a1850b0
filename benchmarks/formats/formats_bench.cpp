/*
 * Times number formats that turn values into text and back, with ICU as the peer. The rows cycle
 * through the same thousand samples, and one numeric format with its settings serves writing,
 * reading and the comparison with fractions. Reading depends on writing, since its texts are made
 * by the format under test before the clock starts.
 */
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>

#include <memory>

#include "harness/harness.h"
#include "harness/icu_status.h"
#include "vemo/classes.h"
#include "vemo/formats.h"

namespace vemo::bench {
namespace {

constexpr int kSamples = 1000;

/// Below ten million, with fractions of full length.
double Sample(int index) { return index * 9973.123456789; }

// A run makes 100,000 calls and so passes over the samples 100 times. The counter lives in the
// closure, and the remainder keeps the index within 0 to 999.
template <class Use>
Side OverSamples(Use use) {
    return Repeat(100 * kSamples, [use, next = 0]() mutable { use(next++ % kSamples); });
}

// The closure holds its own reference to the format. A new text for each call makes the allocation
// of the result part of the time.
Side Writing(const ComPtr<INumberFormat>& format) {
    return OverSamples([format](int i) {
        BString text;
        Check(format->ValueToString(Sample(i), text.put()));
    });
}

void CompareWriting(const ComPtr<INumberFormat>& format) {
    // Grouping is the locale's default here, and at most two decimals are kept: 9973.123456789
    // becomes "9,973.12".
    const auto peer = icu::number::NumberFormatter::withLocale(icu::Locale::getUS())
                          .precision(icu::number::Precision::maxFraction(2));
    UErrorCode status = U_ZERO_ERROR;
    const auto theirs = [&](int i) {
        // Asking for the length makes ICU finish the text, and using it keeps the work from being
        // optimized away.
        DoNotOptimize(peer.formatDouble(Sample(i), status).toTempString(status).length());
    };
    Side peerSide = OverSamples(theirs);
    peerSide.fault = IcuFault(status);
    Compare("ValueToString, grouped, 2 decimals", Writing(format), "ICU", peerSide, SpeedAtLeast(2));
}

void CompareReading(const ComPtr<INumberFormat>& format) {
    std::vector<BString> texts(kSamples);
    std::vector<icu::UnicodeString> peerTexts;
    for (int i = 0; i < kSamples; ++i) {
        // Both sides parse identical text, in a string type of their own, so no conversion falls
        // into the timed part.
        Check(format->ValueToString(Sample(i), texts[i].put()));
        peerTexts.emplace_back(texts[i].get());
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> peer(icu::NumberFormat::createInstance(icu::Locale::getUS(), status));
    double value = 0;
    icu::Formattable parsed;
    Side theirs = OverSamples([&](int i) { peer->parse(peerTexts[i], parsed, status); });
    theirs.fault = IcuFault(status);
    Compare("StringToValue", OverSamples([&](int i) { Check(format->StringToValue(texts[i], &value)); }), "ICU", theirs,
            SpeedAtLeast(2));
}

}  // namespace

void RunBenchmarks() {
    const auto settings = Create<INumericFormat>(CLSID_NumericFormat);
    Check(settings->put_RoundingValue(2));
    Check(settings->put_UseSeparator(VARIANT_TRUE));
    // A second interface of the same object, so the rounding and the separator set above apply to
    // what is written and read through it.
    const auto numeric = Query<INumberFormat>(settings);
    CompareWriting(numeric);
    CompareReading(numeric);

    const auto fractions = Create<IFractionFormat>(CLSID_FractionFormat);
    Check(fractions->put_Denominator(3));
    // The peer is our own numeric format, so the ratio tells how much dearer the search for a
    // fraction is than plain decimals.
    Compare("closest fraction, 3 digits", Writing(Query<INumberFormat>(fractions)), "NumericFormat", Writing(numeric),
            CostAtMost(20));
}

}  // namespace vemo::bench
