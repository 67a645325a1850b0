#pragma once

#include "formats/stored_format.h"

namespace vemo {

/// Amounts of money. They are written in the user's locale, but read and stepped in the product's.
class CurrencyFormat final : public Component<CurrencyFormat, StoredFormat, INumberFormat, INumberFormatOperations> {
public:
    static constexpr ClassInfo kClass{CLSID_CurrencyFormat, u"CurrencyFormat"};

    /// E_FAIL for a value that is not finite, or too long to be an amount.
    HRESULT ValueToString(double value, BSTR* text) noexcept override;
    HRESULT StringToValue(BSTR text, double* value) noexcept override;
    HRESULT Increment(double value, double* next) noexcept override;

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(2, size); }

private:
    static constexpr USHORT kStreamVersion = 1;

    HRESULT Read(IStream& stream) noexcept override { return OrFail(ReadVersion(stream, kStreamVersion)); }
    HRESULT Write(IStream& stream) const noexcept override { return OrFail(WriteFields(stream, kStreamVersion)); }
};

}  // namespace vemo
