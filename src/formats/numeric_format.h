#pragma once

#include "formats/numeric_text.h"
#include "formats/text_format.h"
#include "vemo/xml.h"

namespace vemo {

/// Plain numbers. The formats that extend it inherit its XML form, which holds neither their class nor their fields.
class NumericFormat
    : public Component<NumericFormat, TextFormat, INumericFormat, INumericFormat2, IXMLSerialize, IXMLVersionSupport> {
public:
    static constexpr ClassInfo kClass{CLSID_NumericFormat, u"NumericFormat"};

    HRESULT put_RoundingOption(vemoRoundingOption option) noexcept final { return Store(m_number.rounding, option); }
    HRESULT get_RoundingOption(vemoRoundingOption* option) noexcept final { return CopyOut(m_number.rounding, option); }
    HRESULT put_RoundingValue(LONG digits) noexcept final {
        return StoreCount(m_number.roundingValue, digits, kMostRoundingDigits);
    }
    HRESULT get_RoundingValue(LONG* digits) noexcept final { return CopyOut(m_number.roundingValue, digits); }
    HRESULT put_AlignmentOption(vemoAlignmentOption option) noexcept final { return Store(m_number.alignment, option); }
    HRESULT get_AlignmentOption(vemoAlignmentOption* option) noexcept final {
        return CopyOut(m_number.alignment, option);
    }
    HRESULT put_AlignmentWidth(LONG width) noexcept final { return StoreCount(m_number.width, width); }
    HRESULT get_AlignmentWidth(LONG* width) noexcept final { return CopyOut(m_number.width, width); }
    HRESULT put_UseSeparator(VARIANT_BOOL group) noexcept final { return Store(m_number.useSeparator, group); }
    HRESULT get_UseSeparator(VARIANT_BOOL* group) noexcept final { return CopyOut(m_number.useSeparator, group); }
    HRESULT put_ZeroPad(VARIANT_BOOL pad) noexcept final { return Store(m_number.zeroPad, pad); }
    HRESULT get_ZeroPad(VARIANT_BOOL* pad) noexcept final { return CopyOut(m_number.zeroPad, pad); }
    HRESULT put_ShowPlusSign(VARIANT_BOOL show) noexcept final { return Store(m_number.showPlus, show); }
    HRESULT get_ShowPlusSign(VARIANT_BOOL* show) noexcept final { return CopyOut(m_number.showPlus, show); }
    HRESULT put_Suffix(BSTR suffix) noexcept final { return Store(m_number.suffix, View(suffix)); }
    HRESULT get_Suffix(BSTR* suffix) noexcept final { return CopyOut(m_number.suffix, suffix); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept final;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept final;
    HRESULT get_MinNamespaceSupported(BSTR* namespaceURI) noexcept final;

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(24, size); }

protected:
    String TextOf(double value) const override { return NumericText(value, m_number); }
    double Next(double value) const override;
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    /// What the text of a value reads back as: stepping by significant digits starts from there.
    virtual double AsShown(double value) const;

    NumericSettings m_number;
};

}  // namespace vemo
