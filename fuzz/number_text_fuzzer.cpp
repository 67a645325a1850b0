// The input serves as a text to read, a picture, a settings text and a stored form, for every format that takes one.
#include <cmath>

#include "fuzzing.h"
#include "platform/nls/product_locale.h"
#include "vemo/classes.h"
#include "vemo/formats.h"

namespace vemo::fuzz {
namespace {

// Reads the text as a number, then writes that number and a fixed negative one, and reads back
// what was written. No result is checked, as refusals are fine here.
void TryFormat(const ComPtr<INumberFormat>& format, BSTR text) {
    double read = 0;
    format->StringToValue(text, &read);
    // The list copies read before the first round, so Increment can overwrite read without
    // changing the values that are tried.
    for (double value : {read, -1234.5678}) {
        BString written;
        Query<INumberFormatOperations>(format)->Increment(value, &read);
        if (SUCCEEDED(format->ValueToString(value, written.put()))) format->StringToValue(written, &value);
    }
}

void TryAngles(BSTR text) {
    const auto converter = Create<IAngularConverter>(CLSID_AngularConverter);
    for (const auto type : {vemoDirectionNorthAzimuth, vemoDirectionQuadrantBearing}) {
        for (const auto units : {vemoAngularDegreesMinutesSeconds, vemoAngularGrads}) {
            VARIANT_BOOL ok = VARIANT_FALSE;
            // This lies outside the range checked below, so a GetAngle that leaves it alone is
            // noticed.
            double polar = -1;
            Expect(converter->SetString(text, type, units, &ok) == S_OK);
            converter->GetAngle(vemoDirectionPolar, vemoAngularDecimalDegrees, &polar);
            Expect(polar >= 0 && polar < 360);
        }
    }
}

void TryScales(BSTR text) {
    const auto format = Create<IScaleFormat>(CLSID_ScaleFormat);
    const auto admin = Query<IScaleFormatAdmin>(format);
    admin->put_SettingsString(text);
    BString written;
    format->ScaleToString(24000.5, written.put());
    double scale = 0;
    for (const BSTR candidate : {text, written.get()}) {
        format->StringToScale(candidate, &scale);
        // This holds whatever StringToScale returned: a failed reading must not leave an infinity
        // or a NaN behind.
        Expect(std::isfinite(scale));
    }
    // This follows the readings, so they depend on the settings text alone.
    admin->put_NumberFormatString(text);
    admin->get_SettingsString(written.put());
}

}  // namespace

void Try(std::string_view input) {
    // An odd length switches this on: 3 bytes do, 4 do not. Each run sets it anew from its own
    // input.
    VEMOLocale::Override({.coordinatesRightToLeft = input.size() % 2 == 1});
    const BString text(ToUtf16(input));
    for (const CLSID& clsid : {CLSID_NumericFormat, CLSID_AngleFormat, CLSID_LatLonFormat, CLSID_PercentageFormat,
                               CLSID_RateFormat, CLSID_CurrencyFormat, CLSID_CustomNumberFormat, CLSID_FractionFormat,
                               CLSID_ScientificFormat, CLSID_DirectionFormat}) {
        const auto format = Create<INumberFormat>(clsid);
        if (const auto custom = Query<ICustomNumberFormat>(format)) custom->put_FormatString(text);
        // The result is dropped on purpose of reach: a format whose load failed must still cope
        // with the calls in TryFormat.
        Query<IPersistStream>(format)->Load(Query<IStream>(StreamOf(input)).get());
        TryFormat(format, text);
    }
    TryAngles(text);
    TryScales(text);
}

}  // namespace vemo::fuzz
