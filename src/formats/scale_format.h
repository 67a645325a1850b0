/*
 * Keeps the settings of a map scale format together with a number format of its own, and turns
 * scales into text and back with them. The scale properties, the settings text, the registry and
 * Load write to the same m_scale, so the last one to run wins. ScaleToString hands m_scale and
 * m_number to WriteScale, while StringToScale needs just m_scale and m_layout and works without a
 * number format. The one-line setters make no range test of their own, so the reader and the
 * writer must cope with odd values.
 */
#pragma once

#include "formats/scale_settings.h"
#include "module/clone.h"
#include "platform/nls/product_locale.h"
#include "vemo/classes.h"
#include "vemo/streams.h"

namespace vemo {

/// Map scales as ratios, in words or through a template.
class ScaleFormat final
    : public Component<ScaleFormat, HKClone, IScaleFormat, IScaleFormatAdmin, IDocumentVersionSupportGEN> {
public:
    static constexpr ClassInfo kClass{CLSID_ScaleFormat, u"ScaleFormat"};

    // Makes the number format before the registry texts are applied, since those also set its
    // rounding and grouping. Only a lack of memory while making it throws; after another failure
    // m_number stays empty and ScaleToString answers E_FAIL.
    ScaleFormat();

    // Choosing the absolute format, even when it is already set, puts the threshold back to 100
    // and the number to two decimals. A caller that wants other values must set them after the
    // format.
    HRESULT put_Format(vemoScaleFormatType format) noexcept override;
    HRESULT get_Format(vemoScaleFormatType* format) noexcept override { return CopyOut(m_scale.format, format); }
    HRESULT putref_NumberFormat(INumberFormat* format) noexcept override;
    HRESULT get_NumberFormat(INumberFormat** format) noexcept override;
    HRESULT put_Separator(BSTR separator) noexcept override { return Store(m_scale.separator, View(separator)); }
    HRESULT get_Separator(BSTR* separator) noexcept override { return CopyOut(m_scale.separator, separator); }
    HRESULT put_PageUnitValue(double value) noexcept override { return Store(m_scale.pageValue, value); }
    HRESULT get_PageUnitValue(double* value) noexcept override { return CopyOut(m_scale.pageValue, value); }
    HRESULT put_PageUnits(vemoUnits units) noexcept override { return Store(m_scale.pageUnits, units); }
    HRESULT get_PageUnits(vemoUnits* units) noexcept override { return CopyOut(m_scale.pageUnits, units); }
    HRESULT put_EqualsText(BSTR text) noexcept override { return Store(m_scale.equals, View(text)); }
    HRESULT get_EqualsText(BSTR* text) noexcept override { return CopyOut(m_scale.equals, text); }
    HRESULT put_MapUnits(vemoUnits units) noexcept override { return Store(m_scale.mapUnits, units); }
    HRESULT get_MapUnits(vemoUnits* units) noexcept override { return CopyOut(m_scale.mapUnits, units); }
    HRESULT put_Capitalize(VARIANT_BOOL flag) noexcept override { return Store(m_scale.capitalize, flag); }
    HRESULT get_Capitalize(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_scale.capitalize, flag); }
    HRESULT put_Abbreviate(VARIANT_BOOL flag) noexcept override { return Store(m_scale.abbreviate, flag); }
    HRESULT get_Abbreviate(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_scale.abbreviate, flag); }
    HRESULT put_Reverse(VARIANT_BOOL flag) noexcept override { return Store(m_scale.reverse, flag); }
    HRESULT get_Reverse(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_scale.reverse, flag); }
    HRESULT put_CustomFormat(BSTR pattern) noexcept override { return Store(m_scale.pattern, View(pattern)); }
    HRESULT get_CustomFormat(BSTR* pattern) noexcept override { return CopyOut(m_scale.pattern, pattern); }
    // The ground length that the page value covers: at 24,000 with 1 inch and feet it is 2,000.
    HRESULT CalcMapUnitValue(double scale, double* value) noexcept override;
    HRESULT ScaleToString(double scale, BSTR* text) noexcept override;
    // Sets the scale to 0 before reading, so a text that states none leaves 0 beside E_INVALIDARG.
    HRESULT StringToScale(BSTR text, double* scale) noexcept override;
    HRESULT SaveToRegistry() noexcept override;
    HRESULT LoadFromRegistry() noexcept override;

    HRESULT put_SettingsString(BSTR settings) noexcept override;
    HRESULT get_SettingsString(BSTR* settings) noexcept override;
    HRESULT put_NumberFormatString(BSTR settings) noexcept override;
    HRESULT get_NumberFormatString(BSTR* settings) noexcept override;
    // Numbers below the limit keep their decimals unless they are whole; with 100, 62.5 keeps them
    // and 250.4 does not.
    HRESULT put_DecimalPlacesThreshold(double limit) noexcept override { return Store(m_scale.threshold, limit); }
    HRESULT get_DecimalPlacesThreshold(double* limit) noexcept override { return CopyOut(m_scale.threshold, limit); }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(version >= kFirstDocumentVersion, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, VARIANT*) noexcept override { return E_NOTIMPL; }

    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(192, size); }

private:
    static constexpr vemoTalvikVersion kFirstDocumentVersion{2};

    // Empty when the number format has no INumericFormat, so callers test it and skip rounding and
    // the number's keys.
    ComPtr<INumericFormat> Numeric() const noexcept { return Query<INumericFormat>(m_number); }
    // Replaces m_number with a new numeric format, so settings made on the old one are lost.
    HRESULT UseGroupedNumbers(LONG decimals) noexcept;
    // A registry value that is missing gives way to the usual text. Keys that the chosen text
    // lacks leave their fields as they were, so this is no full reset.
    void ApplyRegistry();

    ScaleSettings m_scale;
    ComPtr<INumberFormat> m_number;  ///< Never shared with the host. Empty when it could not be made or loaded.
    const NumberLayout& m_layout = VEMOLocale::Product().Numbers();
};

}  // namespace vemo
