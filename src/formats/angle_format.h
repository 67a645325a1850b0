#pragma once

#include "formats/angle_marks.h"
#include "formats/numeric_format.h"

namespace vemo {

/// Angles whose values and texts may each be in degrees or in radians.
class AngleFormat final : public Component<AngleFormat, NumericFormat, IAngleFormat, IDocumentVersionSupportGEN> {
public:
    static constexpr ClassInfo kClass{CLSID_AngleFormat, u"AngleFormat"};

    HRESULT put_AngleInDegrees(VARIANT_BOOL degrees) noexcept override { return Store(m_valueInDegrees, degrees); }
    HRESULT get_AngleInDegrees(VARIANT_BOOL* degrees) noexcept override { return CopyOut(m_valueInDegrees, degrees); }
    HRESULT put_DisplayDegrees(VARIANT_BOOL degrees) noexcept override { return Store(m_textInDegrees, degrees); }
    HRESULT get_DisplayDegrees(VARIANT_BOOL* degrees) noexcept override { return CopyOut(m_textInDegrees, degrees); }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(true, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, VARIANT*) noexcept override { return E_NOTIMPL; }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(4, size); }

private:
    String TextOf(double value) const override;
    double ValueOf(StringView text) const override;
    double Next(double value) const override;
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    VARIANT_BOOL m_valueInDegrees = VARIANT_FALSE;
    VARIANT_BOOL m_textInDegrees = VARIANT_FALSE;
    AngleMarks m_marks;
};

}  // namespace vemo
