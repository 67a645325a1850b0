#include "formats/angular_converter.h"

namespace vemo {

HRESULT AngularConverter::SetAngle(double angle, vemoDirectionType type, vemoAngularUnits units,
                                   VARIANT_BOOL* ok) noexcept {
    RETURN_IF_NULL(ok);
    const auto direction = Direction::FromAngle(angle, type, units);
    m_direction = direction.value_or(m_direction);
    return CopyOut(direction.has_value(), ok);
}

HRESULT AngularConverter::GetAngle(vemoDirectionType type, vemoAngularUnits units, double* angle) noexcept {
    const auto known = m_direction.Angle(type, units, m_negative == VARIANT_TRUE);
    RETURN_IF_FAILED(CopyOut(known.value_or(0), angle));
    return known ? S_OK : E_FAIL;
}

HRESULT AngularConverter::SetString(BSTR text, vemoDirectionType type, vemoAngularUnits units,
                                    VARIANT_BOOL* ok) noexcept try {
    RETURN_IF_FAILED(CopyOut(false, ok));
    if (!IsKnownDirection(type)) return S_OK;
    const auto direction = Direction::FromText(ViewToNul(text), type, units);
    // A text that fails resets the angle to 0: hosts read the angle after any call and take a failure for north.
    m_direction = direction.value_or(Direction());
    return CopyOut(direction.has_value(), ok);
}
CATCH_RETURN

HRESULT AngularConverter::GetString(vemoDirectionType type, vemoAngularUnits units, LONG decimalPlaces,
                                    BSTR* text) noexcept try {
    constexpr LONG kLongestText = 199;
    RETURN_IF_NULL(text);
    if (!IsKnownDirection(type)) return E_FAIL;
    if (decimalPlaces < 0 || decimalPlaces > kLongestText) return E_INVALIDARG;
    const String written = m_direction.Text(type, units, decimalPlaces, m_negative == VARIANT_TRUE);
    return std::ssize(written) <= kLongestText ? CopyOut(written, text) : E_INVALIDARG;
}
CATCH_RETURN

}  // namespace vemo
