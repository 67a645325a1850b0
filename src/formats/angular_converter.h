/*
 * Keeps one Direction and one sign flag between calls, so a caller sets an angle or a text in one
 * type and units and then asks for it in another. As both calls share that state, no other set may
 * come between a set and the gets that rely on it.
 */
#pragma once

#include "formats/direction.h"
#include "module/component.h"
#include "vemo/classes.h"

namespace vemo {

/// Holds one direction, and converts it between types and units.
class AngularConverter final : public Component<AngularConverter, IAngularConverter, IAngularConverter2> {
public:
    static constexpr ClassInfo kClass{CLSID_AngularConverter, u"AngularConverter"};

    HRESULT SetAngle(double angle, vemoDirectionType type, vemoAngularUnits units, VARIANT_BOOL* ok) noexcept override;
    HRESULT GetAngle(vemoDirectionType type, vemoAngularUnits units, double* angle) noexcept override;
    HRESULT SetString(BSTR text, vemoDirectionType type, vemoAngularUnits units, VARIANT_BOOL* ok) noexcept override;
    HRESULT GetString(vemoDirectionType type, vemoAngularUnits units, LONG decimalPlaces, BSTR* text) noexcept override;

    HRESULT put_NegativeAngles(VARIANT_BOOL negative) noexcept override { return Store(m_negative, negative); }
    HRESULT get_NegativeAngles(VARIANT_BOOL* negative) noexcept override { return CopyOut(m_negative, negative); }

private:
    Direction m_direction;
    // Kept apart from the direction: changing it leaves the direction held as it was.
    VARIANT_BOOL m_negative = VARIANT_FALSE;
};

}  // namespace vemo
