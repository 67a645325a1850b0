/*
 * Declares a number format whose text is laid out by a stored picture, which is also the one field
 * that goes into the stream after the version.
 */
#pragma once

#include "formats/text_format.h"

namespace vemo {

/// Numbers through a picture such as "#,##0.00".
class CustomNumberFormat final : public Component<CustomNumberFormat, TextFormat, ICustomNumberFormat> {
public:
    static constexpr ClassInfo kClass{CLSID_CustomNumberFormat, u"CustomNumberFormat"};

    HRESULT put_FormatString(BSTR picture) noexcept override { return Store(m_picture, View(picture)); }
    HRESULT get_FormatString(BSTR* picture) noexcept override { return CopyOut(m_picture, picture); }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(512, size); }

private:
    String TextOf(double value) const override;
    double ValueOf(StringView text) const override;
    double Next(double value) const override;
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    // While it is empty, TextOf takes a path of its own and Next steps by 1; "0.00" steps by 0.01.
    String m_picture;
};

}  // namespace vemo
