#include "formats/scale_format.h"

#include "formats/scale_reader.h"
#include "formats/scale_writer.h"
#include "formats/stored_format.h"
#include "hubkit/document_versions.h"
#include "platform/registry/reg_key.h"

namespace vemo {
namespace {

constexpr USHORT kThresholdVersion = 2;
constexpr LONG kUsualDecimals = 2;

constexpr StringView kSettingsKey = u"Software\\Vemo\\Morvane\\Settings";
constexpr StringView kScaleValue = u"Scale Format";
constexpr StringView kNumberValue = u"Scale Number Format";
constexpr auto kUsualScaleSettings = u"format=0, sep=:";
constexpr auto kUsualNumberSettings = u"option=0, value=2, align=1, width=12, sep=true, zeroPad=false, showPlus=false";

/// The copy is empty for null and for a format without `IClone`.
HRESULT CopyFormat(INumberFormat* format, ComPtr<INumberFormat>& copy) noexcept {
    ComPtr<IClone> clone;
    if (const auto original = Query<IClone>(format)) RETURN_IF_FAILED(original->Clone(clone.put()));
    copy = Query<INumberFormat>(clone);
    return S_OK;
}

void RoundToDecimals(INumericFormat& number, LONG decimals) noexcept {
    number.put_RoundingOption(vemoRoundNumberOfDecimals);
    number.put_RoundingValue(decimals);
}

}  // namespace

ScaleFormat::ScaleFormat() {
    if (UseGroupedNumbers(kUsualDecimals) == E_OUTOFMEMORY) throw std::bad_alloc();
    ApplyRegistry();
}

HRESULT ScaleFormat::UseGroupedNumbers(LONG decimals) noexcept {
    RETURN_IF_FAILED(CreateInstanceAs(m_number, CLSID_NumericFormat));
    if (const auto number = Numeric()) {
        RoundToDecimals(*number, decimals);
        number->put_UseSeparator(VARIANT_TRUE);
    }
    return S_OK;
}

HRESULT ScaleFormat::put_Format(vemoScaleFormatType format) noexcept {
    m_scale.format = format;
    if (format != vemoScaleAbsolute) return S_OK;
    m_scale.threshold = ScaleSettings::kUsualThreshold;
    if (const auto number = Numeric()) RoundToDecimals(*number, kUsualDecimals);
    return S_OK;
}

// Copied in and out: hosts hand one format to several dialogs and rely on no change reaching the others.
HRESULT ScaleFormat::putref_NumberFormat(INumberFormat* format) noexcept {
    RETURN_IF_FAILED(CopyFormat(format, m_number));
    // Whole numbers, not the usual two decimals: hosts clear the format to show plain 1:25,000 scales.
    return m_number ? S_OK : UseGroupedNumbers(0);
}

HRESULT ScaleFormat::get_NumberFormat(INumberFormat** format) noexcept {
    RETURN_IF_NULL(format);
    ComPtr<INumberFormat> copy;
    const HRESULT result = CopyFormat(m_number.get(), copy);
    *format = copy.detach();
    return result;
}

HRESULT ScaleFormat::CalcMapUnitValue(double scale, double* value) noexcept {
    return CopyOut(MapValue(scale, m_scale), value);
}

HRESULT ScaleFormat::ScaleToString(double scale, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    if (!m_number) return E_FAIL;
    String written;
    RETURN_IF_FAILED(WriteScale(scale, m_scale, *m_number, written));
    return CopyOut(written, text);
}
CATCH_RETURN

HRESULT ScaleFormat::StringToScale(BSTR text, double* scale) noexcept try {
    RETURN_IF_FAILED(CopyOut(0.0, scale));
    const auto read = ReadScale(ViewToNul(text), m_scale, m_layout);
    return read ? CopyOut(*read, scale) : E_INVALIDARG;
}
CATCH_RETURN

void ScaleFormat::ApplyRegistry() {
    const RegKey key = RegKey::Open(HKEY_CURRENT_USER, kSettingsKey);
    const auto number = Numeric();
    ApplyScaleSettings(key.ReadString(kScaleValue).value_or(kUsualScaleSettings), m_scale, number.get());
    // Last, so that it wins over the scale text's dp and ts: hosts edit the number in a dialog of its own.
    if (number) ApplyNumberSettings(key.ReadString(kNumberValue).value_or(kUsualNumberSettings), *number);
}

HRESULT ScaleFormat::LoadFromRegistry() noexcept try {
    ApplyRegistry();
    return S_OK;
}
CATCH_RETURN

HRESULT ScaleFormat::SaveToRegistry() noexcept try {
    // These are preferences: hosts do not expect to hear that the registry refused them.
    const RegKey key = RegKey::Create(HKEY_CURRENT_USER, kSettingsKey);
    const auto number = Numeric();
    key.WriteString(kScaleValue, ScaleFormatSettingsString(m_scale, number.get()));
    key.WriteString(kNumberValue, number ? NumberFormatSettingsString(*number) : String());
    return S_OK;
}
CATCH_RETURN

HRESULT ScaleFormat::put_SettingsString(BSTR settings) noexcept try {
    ApplyScaleSettings(View(settings), m_scale, Numeric().get());
    return S_OK;
}
CATCH_RETURN

HRESULT ScaleFormat::get_SettingsString(BSTR* settings) noexcept try {
    return CopyOut(ScaleFormatSettingsString(m_scale, Numeric().get()), settings);
}
CATCH_RETURN

HRESULT ScaleFormat::put_NumberFormatString(BSTR settings) noexcept try {
    if (const auto number = Numeric()) ApplyNumberSettings(View(settings), *number);
    return S_OK;
}
CATCH_RETURN

HRESULT ScaleFormat::get_NumberFormatString(BSTR* settings) noexcept try {
    const auto number = Numeric();
    return CopyOut(number ? NumberFormatSettingsString(*number) : String(), settings);
}
CATCH_RETURN

// No range tests, and a failed read keeps the fields before it; an old version leaves the threshold as it was.
// Hosts rely on both to open documents that older or damaged writers left.
HRESULT ScaleFormat::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    USHORT version = 0;
    RETURN_IF_FAILED(OrFail(ReadVersion(*stream, kThresholdVersion, &version)));
    RETURN_IF_FAILED(ReadFields(*stream, m_scale.format));
    RETURN_IF_FAILED(LoadObject(m_number, *stream));
    if (!m_number) RETURN_IF_FAILED(UseGroupedNumbers(kUsualDecimals));
    RETURN_IF_FAILED(ReadString(*stream, m_scale.separator));
    RETURN_IF_FAILED(ReadFields(*stream, m_scale.pageValue, m_scale.pageUnits));
    RETURN_IF_FAILED(ReadString(*stream, m_scale.equals));
    RETURN_IF_FAILED(ReadFields(*stream, m_scale.mapUnits));
    RETURN_IF_FAILED(ReadString(*stream, m_scale.pattern));
    RETURN_IF_FAILED(ReadFields(*stream, m_scale.capitalize, m_scale.abbreviate, m_scale.reverse));
    return version >= kThresholdVersion ? ReadFields(*stream, m_scale.threshold) : S_OK;
}

// The automatic reverse is left out, so a clone lacks it too: documents that other writers read have no room for it.
HRESULT ScaleFormat::Save(IStream* stream, BOOL clearDirty) noexcept {
    RETURN_IF_NULL(stream);
    const USHORT version = HkStreamGetSaveVersion(HkStreamGetDocumentVersion(*stream), {1, 1, 1, kThresholdVersion});
    RETURN_IF_FAILED(WriteFields(*stream, version, m_scale.format));
    RETURN_IF_FAILED(SaveObject(m_number.get(), *stream, clearDirty));
    RETURN_IF_FAILED(WriteString(*stream, m_scale.separator));
    RETURN_IF_FAILED(WriteFields(*stream, m_scale.pageValue, m_scale.pageUnits));
    RETURN_IF_FAILED(WriteString(*stream, m_scale.equals));
    RETURN_IF_FAILED(WriteFields(*stream, m_scale.mapUnits));
    RETURN_IF_FAILED(WriteString(*stream, m_scale.pattern));
    RETURN_IF_FAILED(WriteFields(*stream, m_scale.capitalize, m_scale.abbreviate, m_scale.reverse));
    return version >= kThresholdVersion ? WriteFields(*stream, m_scale.threshold) : S_OK;
}

}  // namespace vemo
