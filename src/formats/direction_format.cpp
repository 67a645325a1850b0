/*
 * Writes, reads and steps directions, leaving the arithmetic to a converter object. Each
 * conversion sets the converter and then gets from it, so the two calls belong together. Between
 * converter and caller the text changes form: WithMarks turns dashes into angle marks on the way
 * out, and WithoutMarks turns them back on the way in. The step is worked out when first needed
 * and cached in m_step, so code that changes units, type or decimal places has to clear it.
 */
#include "formats/direction_format.h"

#include "formats/direction.h"
#include "hubkit/document_versions.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

// Streams from this version on end with the negative-angles flag; earlier ones stop before it.
constexpr USHORT kNegativeAnglesVersion = 2;

char16_t Dash() noexcept { return LoadString(StringId::DirectionSeparator).front(); }

// Accepts a plain point and the decimal signs of two locales, so that the seconds mark does not
// land inside seconds such as 05.25.
bool ContinuesNumber(char16_t c) {
    return IsDigit(c) || c == u'.' || c == VEMOLocale::Product().Numbers().decimal.front() ||
           c == VEMOLocale::UserInterface().Numbers().decimal.front();
}

/// Turns "S 45-0-5 E" into S45°00'05"E.
String WithMarks(StringView plain, const AngleMarks& marks) {
    // The order counts: a dash moves part on by one, and the code compares it with Seconds.
    enum Part { Degrees, Minutes, Seconds, Beyond };
    const char16_t dash = Dash();
    String text;
    int part = Degrees;
    bool digitSeen = false;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char16_t c = plain[i];
        digitSeen = digitSeen || IsDigit(c);
        // A dash before the first digit is a minus sign and is copied like other characters.
        if (c == dash && digitSeen) {
            if (part < Seconds) text += part == Degrees ? marks.degree : marks.minute;
            // Pads a field of one digit to two: in 45-0-5 the 0 is followed by a dash and the 5 by
            // the end of the text, so both get a 0 in front. In 45-12-5 the 12 stays as it is.
            if (i + 2 >= plain.size() || (IsDigit(plain[i + 1]) && !IsDigit(plain[i + 2]))) text += u'0';
            ++part;
            continue;
        }
        if (part == Seconds && !ContinuesNumber(c)) {
            text += marks.second;
            part = Beyond;
        }
        if (c != u' ') text += c;
    }
    // Without a letter after the seconds, the loop ends before the mark is written.
    if (part == Seconds) text += marks.second;
    return text;
}

String WithoutMarks(StringView marked, const AngleMarks& marks) {
    String text(marked);
    // The seconds mark ends the number and is dropped; the other two stand between fields and
    // become dashes.
    std::erase(text, marks.second);
    std::ranges::replace_if(
        text, [&](char16_t c) { return c == marks.degree || c == marks.minute; }, Dash());
    return text;
}

/// One unit of the last digit of the seconds.
String StepText(LONG places) {
    // Doubles end near 5e-324, so more places could only lengthen the text.
    constexpr LONG kBelowEveryDouble = 400;
    // Two places give 0-0-0.01, none gives 0-0-01.
    return places > 0 ? u"0-0-0." + String(std::min(places, kBelowEveryDouble) - 1, u'0') + u'1' : u"0-0-01";
}

}  // namespace

HRESULT DirectionFormat::put_DirectionUnits(vemoAngularUnits units) noexcept {
    m_step.reset();
    return Store(m_own.units, units);
}

HRESULT DirectionFormat::put_DirectionType(vemoDirectionType type) noexcept {
    m_step.reset();
    return Store(m_own.type, type);
}

HRESULT DirectionFormat::put_DecimalPlaces(LONG places) noexcept {
    m_step.reset();
    return StoreCount(m_places, places);
}

DirectionFormat::Measure DirectionFormat::Displayed() const noexcept {
    // Display numbers other than the north azimuth's, even unknown ones, show as a quadrant
    // bearing.
    return {m_display == vemoDisplayNorthAzimuth ? vemoDirectionNorthAzimuth : vemoDirectionQuadrantBearing,
            vemoAngularDegreesMinutesSeconds};
}

HRESULT DirectionFormat::PrepareConverter() noexcept {
    if (!m_converter) RETURN_IF_FAILED(CreateInstanceAs(m_converter, CLSID_AngularConverter));
    const auto options = Query<IAngularConverter2>(m_converter);
    // Passed on before each conversion, as this class's own setter only stores the flag.
    return options ? options->put_NegativeAngles(m_negative) : E_NOINTERFACE;
}

HRESULT DirectionFormat::ToText(double value, Measure from, Measure to, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    RETURN_IF_FAILED(PrepareConverter());
    VARIANT_BOOL ok = VARIANT_FALSE;
    RETURN_IF_FAILED(m_converter->SetAngle(value, from.type, from.units, &ok));
    BString plain;
    // A value the converter cannot take, as one given as a bearing, shows as an empty text: hosts leave the cell blank.
    if (ok) RETURN_IF_FAILED(m_converter->GetString(to.type, to.units, m_places, plain.put()));
    return CopyOut(WithMarks(plain.view(), m_marks), text);
}
CATCH_RETURN

HRESULT DirectionFormat::ToValue(BSTR text, Measure from, Measure to, double* value) noexcept try {
    RETURN_IF_NULL(value);
    if (!text) return E_INVALIDARG;
    *value = 0;
    RETURN_IF_FAILED(PrepareConverter());
    VARIANT_BOOL ok = VARIANT_FALSE;
    RETURN_IF_FAILED(m_converter->SetString(BString(WithoutMarks(View(text), m_marks)), from.type, from.units, &ok));
    // A text that cannot be taken as a direction is no failure: the caller gets S_FALSE and the 0
    // stored above.
    return ok ? m_converter->GetAngle(to.type, to.units, value) : S_FALSE;
}
CATCH_RETURN

HRESULT DirectionFormat::FindStep() noexcept try {
    RETURN_IF_FAILED(PrepareConverter());
    VARIANT_BOOL ok = VARIANT_FALSE;
    RETURN_IF_FAILED(m_converter->SetString(BString(StepText(m_places)), vemoDirectionNorthAzimuth,
                                            vemoAngularDegreesMinutesSeconds, &ok));
    if (!ok) return E_FAIL;
    double step = 0;
    // Unknown units leave the step at 0, so Increment returns the value unchanged.
    if (FullCircle(m_own.units)) RETURN_IF_FAILED(m_converter->GetAngle(vemoDirectionNorthAzimuth, m_own.units, &step));
    // Polar angles grow counter-clockwise, so the minus keeps the step turning clockwise, as it
    // does for azimuths.
    m_step = m_own.type == vemoDirectionPolar ? -step : step;
    return S_OK;
}
CATCH_RETURN

HRESULT DirectionFormat::Increment(double value, double* next) noexcept {
    RETURN_IF_FAILED(CopyOut(0.0, next));
    if (!m_step) RETURN_IF_FAILED(FindStep());
    const double stepped = value + *m_step;
    // One turn is enough to bring a value from within the circle back into it: in degrees,
    // 359.9999 plus 0.000278 is 360.000178 and wraps to 0.000178.
    const double circle = FullCircle(m_own.units).value_or(0);
    *next = stepped >= circle ? stepped - circle : stepped < 0 ? stepped + circle : stepped;
    return S_OK;
}

HRESULT DirectionFormat::Read(IStream& stream) noexcept {
    m_step.reset();
    USHORT version = 0;
    RETURN_IF_FAILED(OrFail(ReadVersion(stream, kNegativeAnglesVersion, &version)));
    RETURN_IF_FAILED(ReadFields(stream, m_own.units, m_own.type, m_display, m_places));
    // Asking an older stream for the flag would take bytes beyond this object's own.
    return version >= kNegativeAnglesVersion ? ReadFields(stream, m_negative) : S_OK;
}

HRESULT DirectionFormat::Write(IStream& stream) const noexcept {
    const USHORT version = HkStreamGetProSaveVersion(HkStreamGetDocumentVersion(stream), {kNegativeAnglesVersion}, {1});
    RETURN_IF_FAILED(OrFail(WriteFields(stream, version)));
    // Units go before type, the reverse of their order in Measure, and Read has to match.
    RETURN_IF_FAILED(WriteFields(stream, m_own.units, m_own.type, m_display, m_places));
    return version >= kNegativeAnglesVersion ? WriteFields(stream, m_negative) : S_OK;
}

}  // namespace vemo
