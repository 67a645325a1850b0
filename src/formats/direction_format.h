/*
 * Declares a format whose four text conversions share two private methods, ToText and ToValue, and
 * differ in the pair of measures passed. ValueToString and StringToValue go between the object's
 * own measure and the displayed one, while the Destination methods go between polar decimal
 * degrees and the own measure. Both paths use the same converter, marks, decimal places and sign
 * flag.
 */
#pragma once

#include <optional>

#include "formats/angle_marks.h"
#include "formats/stored_format.h"

namespace vemo {

/// Azimuths and bearings with the marks of degrees, minutes and seconds. An `AngularConverter` does the arithmetic.
class DirectionFormat final
    : public Component<DirectionFormat, StoredFormat, INumberFormat, IDirectionFormat, IAngularConverter2,
                       IDirectionFormatDestination, INumberFormatOperations, IDocumentVersionSupport> {
public:
    static constexpr ClassInfo kClass{CLSID_DirectionFormat, u"DirectionFormat"};

    HRESULT ValueToString(double value, BSTR* text) noexcept override {
        return ToText(value, m_own, Displayed(), text);
    }
    HRESULT StringToValue(BSTR text, double* value) noexcept override {
        return ToValue(text, Displayed(), m_own, value);
    }
    // The own measure describes the text here, whereas in ValueToString it describes the number.
    HRESULT DestinationValueToString(double value, BSTR* text) noexcept override {
        return ToText(value, kPolarDegrees, m_own, text);
    }
    HRESULT DestinationStringToValue(BSTR text, double* value) noexcept override {
        return ToValue(text, m_own, kPolarDegrees, value);
    }
    HRESULT Increment(double value, double* next) noexcept override;

    HRESULT put_DirectionUnits(vemoAngularUnits units) noexcept override;
    HRESULT get_DirectionUnits(vemoAngularUnits* units) noexcept override { return CopyOut(m_own.units, units); }
    HRESULT put_DirectionType(vemoDirectionType type) noexcept override;
    HRESULT get_DirectionType(vemoDirectionType* type) noexcept override { return CopyOut(m_own.type, type); }
    // Stores the number unchecked; Displayed gives it a meaning later.
    HRESULT put_DisplayFormat(LONG display) noexcept override { return Store(m_display, display); }
    HRESULT get_DisplayFormat(LONG* display) noexcept override { return CopyOut(m_display, display); }
    HRESULT put_DecimalPlaces(LONG places) noexcept override;
    HRESULT get_DecimalPlaces(LONG* places) noexcept override { return CopyOut(m_places, places); }
    // Leaves m_step alone: a step is one second at most, far below a half circle, so the flag
    // cannot change it.
    HRESULT put_NegativeAngles(VARIANT_BOOL negative) noexcept override { return Store(m_negative, negative); }
    HRESULT get_NegativeAngles(VARIANT_BOOL* negative) noexcept override { return CopyOut(m_negative, negative); }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(version >= kFirstDocumentVersion, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, IUnknown**) noexcept override { return E_NOTIMPL; }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(2, size); }

private:
    // A bare number means something only with both of these. Initializers in braces rely on the
    // type coming first.
    struct Measure {
        vemoDirectionType type;
        vemoAngularUnits units;
    };

    static constexpr Measure kPolarDegrees{vemoDirectionPolar, vemoAngularDecimalDegrees};
    static constexpr vemoTalvikVersion kFirstDocumentVersion{2};

    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    Measure Displayed() const noexcept;
    HRESULT PrepareConverter() noexcept;
    HRESULT ToText(double value, Measure from, Measure to, BSTR* text) noexcept;
    HRESULT ToValue(BSTR text, Measure from, Measure to, double* value) noexcept;
    HRESULT FindStep() noexcept;

    Measure m_own{vemoDirectionNorthAzimuth, vemoAngularRadians};
    LONG m_display = vemoDisplayNorthAzimuth;
    LONG m_places = 0;
    VARIANT_BOOL m_negative = VARIANT_FALSE;
    AngleMarks m_marks;
    // Created by PrepareConverter on first use and then kept. It holds the direction of the last
    // conversion, which the next one overwrites.
    ComPtr<IAngularConverter> m_converter;
    // What Increment adds, in the own units, and negative for polar angles. Empty means that
    // FindStep has to run before the next step.
    std::optional<double> m_step;
};

}  // namespace vemo
