// Formats: objects that turn numbers and dates into text, and text into numbers.
#pragma once

#include "vemo/module.h"

namespace vemo {

/// What every format answers. The value is a number in the format's own sense: for `DateFormat` it is a `DATE`.
struct INumberFormat : Extends<IUnknown, "{7E4F470D-8E54-11D2-AAD8-000000000000}"_guid> {
    virtual HRESULT ValueToString(double value, BSTR* text) noexcept = 0;
    virtual HRESULT StringToValue(BSTR text, double* value) noexcept = 0;
};

struct INumberFormatOperations : Extends<IUnknown, "{5EF43B7E-3BC1-4B25-A5C0-08218C75BE06}"_guid> {
    /// Steps a value by one unit of the last digit that the format shows.
    virtual HRESULT Increment(double value, double* next) noexcept = 0;
};

enum vemoRoundingOption : LONG { vemoRoundNumberOfDecimals = 0, vemoRoundNumberOfSignificantDigits = 1 };
enum vemoAlignmentOption : LONG { vemoAlignRight = 0, vemoAlignLeft = 1 };

/// Plain numbers in the user's locale, rounded half away from zero. A magnitude below 1e-9 shows as 0, one above 2^53
/// as "1.000000e+17", and NaN as "<Null>". Any text can be read: one without a number is 0.
struct INumericFormat : Extends<IUnknown, "{7E4F4710-8E54-11D2-AAD8-000000000000}"_guid> {
    virtual HRESULT put_RoundingOption(vemoRoundingOption option) noexcept = 0;
    virtual HRESULT get_RoundingOption(vemoRoundingOption* option) noexcept = 0;
    /// Decimals or significant digits. E_INVALIDARG outside 0 to 15.
    virtual HRESULT put_RoundingValue(LONG digits) noexcept = 0;
    virtual HRESULT get_RoundingValue(LONG* digits) noexcept = 0;
    virtual HRESULT put_AlignmentOption(vemoAlignmentOption option) noexcept = 0;
    virtual HRESULT get_AlignmentOption(vemoAlignmentOption* option) noexcept = 0;
    /// The field that a right-aligned number is padded to. E_INVALIDARG when negative.
    virtual HRESULT put_AlignmentWidth(LONG width) noexcept = 0;
    virtual HRESULT get_AlignmentWidth(LONG* width) noexcept = 0;
    virtual HRESULT put_UseSeparator(VARIANT_BOOL group) noexcept = 0;
    virtual HRESULT get_UseSeparator(VARIANT_BOOL* group) noexcept = 0;
    /// Whether trailing zeros are kept.
    virtual HRESULT put_ZeroPad(VARIANT_BOOL pad) noexcept = 0;
    virtual HRESULT get_ZeroPad(VARIANT_BOOL* pad) noexcept = 0;
    virtual HRESULT put_ShowPlusSign(VARIANT_BOOL show) noexcept = 0;
    virtual HRESULT get_ShowPlusSign(VARIANT_BOOL* show) noexcept = 0;
};

struct INumericFormat2 : Extends<IUnknown, "{45D6EED2-B0E7-4197-9E2F-D783E3C80479}"_guid> {
    /// Follows the number after a blank.
    virtual HRESULT put_Suffix(BSTR suffix) noexcept = 0;
    virtual HRESULT get_Suffix(BSTR* suffix) noexcept = 0;
};

/// Whether values, and texts, are in degrees or in radians. Only `VARIANT_TRUE` itself counts as set. Texts
/// are in the user's locale; unless digits are grouped, the point of `ITalvikLocale::SetLocale` is read as well.
struct IAngleFormat : Extends<IUnknown, "{7E4F4716-8E54-11D2-AAD8-000000000000}"_guid> {
    virtual HRESULT put_AngleInDegrees(VARIANT_BOOL degrees) noexcept = 0;
    virtual HRESULT get_AngleInDegrees(VARIANT_BOOL* degrees) noexcept = 0;
    virtual HRESULT put_DisplayDegrees(VARIANT_BOOL degrees) noexcept = 0;
    virtual HRESULT get_DisplayDegrees(VARIANT_BOOL* degrees) noexcept = 0;
};

/// Decimal degrees as 73°59'9"W. The rounding value counts the decimals of the seconds.
struct ILatLonFormat : Extends<IUnknown, "{7E4F4714-8E54-11D2-AAD8-000000000000}"_guid> {
    /// A letter in place of the sign. There is none at 0, at the poles and at 180 degrees.
    virtual HRESULT put_ShowDirections(VARIANT_BOOL show) noexcept = 0;
    virtual HRESULT get_ShowDirections(VARIANT_BOOL* show) noexcept = 0;
    virtual HRESULT put_IsLatitude(VARIANT_BOOL latitude) noexcept = 0;
    /// Only the degrees have a sign. E_INVALIDARG when they do not fit.
    virtual HRESULT GetDMS(double value, LONG* degrees, LONG* minutes, double* seconds) noexcept = 0;
    virtual HRESULT put_ShowZeroMinutes(VARIANT_BOOL show) noexcept = 0;
    virtual HRESULT get_ShowZeroMinutes(VARIANT_BOOL* show) noexcept = 0;
    virtual HRESULT put_ShowZeroSeconds(VARIANT_BOOL show) noexcept = 0;
    virtual HRESULT get_ShowZeroSeconds(VARIANT_BOOL* show) noexcept = 0;
};

struct ILatLonFormat2 : Extends<ILatLonFormat, "{127B0952-E8B4-428C-AC39-58DE4D1F17DE}"_guid> {
    virtual HRESULT get_IsLatitude(VARIANT_BOOL* latitude) noexcept = 0;
};

struct ILatLonFormatAdmin : Extends<IUnknown, "{77B4F8D8-274D-4C6F-854D-18F22A4A718A}"_guid> {
    /// Signed degrees, a blank and the minutes: "-73 59.14".
    virtual HRESULT get_ShowDecimalMinutes(VARIANT_BOOL* show) noexcept = 0;
    virtual HRESULT put_ShowDecimalMinutes(VARIANT_BOOL show) noexcept = 0;
};

struct IPercentageFormat : Extends<IUnknown, "{7E4F4711-8E54-11D2-AAD8-000000000000}"_guid> {
    /// Whether values are fractions, so that 0.5 shows as 50%.
    virtual HRESULT put_AdjustPercentage(VARIANT_BOOL adjust) noexcept = 0;
    virtual HRESULT get_AdjustPercentage(VARIANT_BOOL* adjust) noexcept = 0;
};

struct IRateFormat : Extends<IUnknown, "{7E4F4717-8E54-11D2-AAD8-000000000000}"_guid> {
    /// What values are divided by. E_INVALIDARG unless it is above 0.
    virtual HRESULT put_RateFactor(double factor) noexcept = 0;
    virtual HRESULT get_RateFactor(double* factor) noexcept = 0;
    virtual HRESULT put_RateString(BSTR text) noexcept = 0;
    virtual HRESULT get_RateString(BSTR* text) noexcept = 0;
};

struct ICustomNumberFormat : Extends<IUnknown, "{7E4F4718-8E54-11D2-AAD8-000000000000}"_guid> {
    /// "0" is a digit or a zero, "#" a digit or nothing; other characters are copied. The decimal point is that of
    /// `ITalvikLocale::SetLocale`; unless the picture groups digits, the user's is read as well.
    virtual HRESULT put_FormatString(BSTR picture) noexcept = 0;
    virtual HRESULT get_FormatString(BSTR* picture) noexcept = 0;
};

enum vemoFractionOption : LONG { vemoFractionClosest = 0, vemoFractionFixedDenominator = 1 };

struct IFractionFormat : Extends<IUnknown, "{7E4F4713-8E54-11D2-AAD8-000000000000}"_guid> {
    virtual HRESULT put_FractionOption(vemoFractionOption option) noexcept = 0;
    virtual HRESULT get_FractionOption(vemoFractionOption* option) noexcept = 0;
    /// The fixed denominator, or the most digits (1 to 3) that the closest fraction's may have.
    virtual HRESULT put_Denominator(LONG denominator) noexcept = 0;
    virtual HRESULT get_Denominator(LONG* denominator) noexcept = 0;
};

struct IScientificNumberFormat : Extends<IUnknown, "{D4F5C355-76B8-11D3-9FC3-00C04F6BC78E}"_guid> {
    /// E_INVALIDARG when negative. With 0 the exponent has three digits: "1e+003".
    virtual HRESULT put_DecimalPlaces(LONG places) noexcept = 0;
    virtual HRESULT get_DecimalPlaces(LONG* places) noexcept = 0;
};

enum vemoDirectionType : LONG {
    vemoDirectionNorthAzimuth = 1,     ///< Clockwise from north.
    vemoDirectionSouthAzimuth = 2,     ///< Clockwise from south.
    vemoDirectionPolar = 3,            ///< Counter-clockwise from east.
    vemoDirectionQuadrantBearing = 4,  ///< Texts only: "S 30 E", or "30-2" with the quadrants counted clockwise.
};

enum vemoAngularUnits : LONG {
    vemoAngularDecimalDegrees = 2,
    vemoAngularDegreesMinutesSeconds = 3,  ///< Numbers are degrees; texts are 45-30-45, 45^30'45" or 45.3045.
    vemoAngularRadians = 9101,
    vemoAngularGrads = 9105,
    vemoAngularGons = 9106,
};

/// Holds one direction, at first east. The setters answer S_OK and say through `ok` whether they could use the input.
struct IAngularConverter : Extends<IUnknown, "{1B64B6B4-1434-4172-8666-BBF83E5C467B}"_guid> {
    /// Without `ok` the direction stays.
    virtual HRESULT SetAngle(double angle, vemoDirectionType type, vemoAngularUnits units,
                             VARIANT_BOOL* ok) noexcept = 0;
    /// 0 and E_FAIL for a quadrant bearing and for an unknown type or unit.
    virtual HRESULT GetAngle(vemoDirectionType type, vemoAngularUnits units, double* angle) noexcept = 0;
    /// A text that cannot be read makes the direction east. The decimal point is always ".".
    virtual HRESULT SetString(BSTR text, vemoDirectionType type, vemoAngularUnits units, VARIANT_BOOL* ok) noexcept = 0;
    /// E_FAIL for an unknown type; E_INVALIDARG for negative places or a text above 199 characters.
    virtual HRESULT GetString(vemoDirectionType type, vemoAngularUnits units, LONG decimalPlaces,
                              BSTR* text) noexcept = 0;
};

struct IAngularConverter2 : Extends<IUnknown, "{95674BA9-3CD5-429D-A5AC-9D105A099CF7}"_guid> {
    /// Whether angles above a half circle are given as negative ones.
    virtual HRESULT put_NegativeAngles(VARIANT_BOOL negative) noexcept = 0;
    virtual HRESULT get_NegativeAngles(VARIANT_BOOL* negative) noexcept = 0;
};

enum vemoDirectionDisplay : LONG { vemoDisplayNorthAzimuth = 0, vemoDisplayQuadrantBearing = 1 };

/// The type and units are those of the values; texts are in degrees, minutes and seconds. A value that cannot be used
/// gives an empty text, and a text that cannot be read S_FALSE.
struct IDirectionFormat : Extends<IUnknown, "{11D7B4C8-DBDF-4B98-AC6D-8C419EFD2C24}"_guid> {
    virtual HRESULT put_DirectionUnits(vemoAngularUnits units) noexcept = 0;
    virtual HRESULT get_DirectionUnits(vemoAngularUnits* units) noexcept = 0;
    virtual HRESULT put_DirectionType(vemoDirectionType type) noexcept = 0;
    virtual HRESULT get_DirectionType(vemoDirectionType* type) noexcept = 0;
    /// A `vemoDirectionDisplay`.
    virtual HRESULT put_DisplayFormat(LONG display) noexcept = 0;
    virtual HRESULT get_DisplayFormat(LONG* display) noexcept = 0;
    /// E_INVALIDARG when negative.
    virtual HRESULT put_DecimalPlaces(LONG places) noexcept = 0;
    virtual HRESULT get_DecimalPlaces(LONG* places) noexcept = 0;
};

/// The other way round: values are polar angles in degrees, and texts have the format's type and units.
struct IDirectionFormatDestination : Extends<IUnknown, "{3D6A01D6-B4E7-4E15-85E4-8A1E12885292}"_guid> {
    virtual HRESULT DestinationValueToString(double value, BSTR* text) noexcept = 0;
    virtual HRESULT DestinationStringToValue(BSTR text, double* value) noexcept = 0;
};

enum vemoUnits : LONG {
    vemoUnknownUnits = 0,
    vemoInches = 1,
    vemoPoints = 2,
    vemoFeet = 3,
    vemoYards = 4,
    vemoMiles = 5,
    vemoNauticalMiles = 6,
    vemoMillimeters = 7,
    vemoCentimeters = 8,
    vemoMeters = 9,
    vemoKilometers = 10,
};

enum vemoScaleFormatType : LONG {
    vemoScaleAbsolute = 0,  ///< "1:24,000"
    vemoScaleVerbal = 1,    ///< "1 inch = 2,000 feet"
    vemoScaleCustom = 2,    ///< A template with tags such as <SCL format=0>.
};

/// Map scales. A new object starts with the settings that the user has in the registry.
struct IScaleFormat : Extends<IUnknown, "{AE9EDA31-A9F0-4687-B3A5-8C061C92D3EB}"_guid> {
    /// Putting `vemoScaleAbsolute` also restores two decimals below a threshold of 100.
    virtual HRESULT put_Format(vemoScaleFormatType format) noexcept = 0;
    virtual HRESULT get_Format(vemoScaleFormatType* format) noexcept = 0;
    /// Copied on the way in and out. Null, or a format without `IClone`, stands for grouped whole numbers.
    virtual HRESULT putref_NumberFormat(INumberFormat* format) noexcept = 0;
    virtual HRESULT get_NumberFormat(INumberFormat** format) noexcept = 0;
    virtual HRESULT put_Separator(BSTR separator) noexcept = 0;
    virtual HRESULT get_Separator(BSTR* separator) noexcept = 0;
    virtual HRESULT put_PageUnitValue(double value) noexcept = 0;
    virtual HRESULT get_PageUnitValue(double* value) noexcept = 0;
    virtual HRESULT put_PageUnits(vemoUnits units) noexcept = 0;
    virtual HRESULT get_PageUnits(vemoUnits* units) noexcept = 0;
    virtual HRESULT put_EqualsText(BSTR text) noexcept = 0;
    virtual HRESULT get_EqualsText(BSTR* text) noexcept = 0;
    virtual HRESULT put_MapUnits(vemoUnits units) noexcept = 0;
    virtual HRESULT get_MapUnits(vemoUnits* units) noexcept = 0;
    virtual HRESULT put_Capitalize(VARIANT_BOOL capitalize) noexcept = 0;
    virtual HRESULT get_Capitalize(VARIANT_BOOL* capitalize) noexcept = 0;
    virtual HRESULT put_Abbreviate(VARIANT_BOOL abbreviate) noexcept = 0;
    virtual HRESULT get_Abbreviate(VARIANT_BOOL* abbreviate) noexcept = 0;
    virtual HRESULT put_Reverse(VARIANT_BOOL reverse) noexcept = 0;
    virtual HRESULT get_Reverse(VARIANT_BOOL* reverse) noexcept = 0;
    virtual HRESULT put_CustomFormat(BSTR pattern) noexcept = 0;
    virtual HRESULT get_CustomFormat(BSTR* pattern) noexcept = 0;
    /// The ground length, in map units, that the page unit value stands for.
    virtual HRESULT CalcMapUnitValue(double scale, double* value) noexcept = 0;
    /// E_FAIL for an unknown format.
    virtual HRESULT ScaleToString(double scale, BSTR* text) noexcept = 0;
    /// Reads ratios and verbal scales, whatever the format. 0 and E_INVALIDARG for any other text.
    virtual HRESULT StringToScale(BSTR text, double* scale) noexcept = 0;
    virtual HRESULT SaveToRegistry() noexcept = 0;
    virtual HRESULT LoadFromRegistry() noexcept = 0;
};

/// The settings as "key=value" texts; docs/settings.md lists the keys. A key that is left out changes nothing.
struct IScaleFormatAdmin : Extends<IUnknown, "{0CE081C8-401E-4756-84B7-00939A03B0C4}"_guid> {
    virtual HRESULT put_SettingsString(BSTR settings) noexcept = 0;
    virtual HRESULT get_SettingsString(BSTR* settings) noexcept = 0;
    virtual HRESULT put_NumberFormatString(BSTR settings) noexcept = 0;
    virtual HRESULT get_NumberFormatString(BSTR* settings) noexcept = 0;
    /// Numbers from this one on are written without decimals.
    virtual HRESULT put_DecimalPlacesThreshold(double threshold) noexcept = 0;
    virtual HRESULT get_DecimalPlacesThreshold(double* threshold) noexcept = 0;
};

/// The locale that the product works in, and that of its user interface.
struct ITalvikLocale : Extends<IUnknown, "{69467533-F25B-4EF3-B680-229B4DC6087B}"_guid> {
    virtual HRESULT get_LangID(LONG* id) noexcept = 0;
    virtual HRESULT get_CountryID(LONG* id) noexcept = 0;
    virtual HRESULT get_Locale(LONG* id) noexcept = 0;
    virtual HRESULT get_UILangID(LONG* id) noexcept = 0;
    virtual HRESULT get_UICountryID(LONG* id) noexcept = 0;
    virtual HRESULT get_UILocale(LONG* id) noexcept = 0;
    virtual HRESULT get_IsRightToLeft(VARIANT_BOOL* rightToLeft) noexcept = 0;
    virtual HRESULT get_IsRightToLeftUI(VARIANT_BOOL* rightToLeft) noexcept = 0;
    virtual HRESULT get_IsTableRightToLeft(VARIANT_BOOL* rightToLeft) noexcept = 0;
    /// Gives pictures and exponent notation the product locale's decimal point in place of ".".
    virtual HRESULT SetLocale() noexcept = 0;
    /// Every thread already works in the product's locales, so these two have nothing to change.
    virtual HRESULT SetThreadLocale() noexcept = 0;
    virtual HRESULT SetThreadUILocale() noexcept = 0;
};

enum vemoLetterCase : LONG { vemoCaseCapitalized = 0, vemoCaseUpper = 1, vemoCaseLower = 2 };

/// Both methods answer E_FAIL for a null out-pointer.
struct IUnitConverter : Extends<IUnknown, "{1F3FBCA9-6611-4567-88E4-E0FA8B6FB26D}"_guid> {
    /// Unknown units on either side leave the value as it is.
    virtual HRESULT ConvertUnits(double value, vemoUnits from, vemoUnits to, double* result) noexcept = 0;
    /// `letterCase` is a `vemoLetterCase`.
    virtual HRESULT UnitsAsString(vemoUnits units, LONG letterCase, VARIANT_BOOL plural, BSTR* name) noexcept = 0;
};

}  // namespace vemo
