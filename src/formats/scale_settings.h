// The settings of a scale format, and the two "key=value" texts that hold them. docs/settings.md lists the keys.
#pragma once

#include "hubkit/string_table.h"
#include "vemo/formats.h"

namespace vemo {

struct ScaleSettings {
    static constexpr double kUsualThreshold = 100;

    vemoScaleFormatType format = vemoScaleAbsolute;
    String separator{LoadString(StringId::ScaleSeparator)};
    double pageValue = 1;
    vemoUnits pageUnits = vemoInches;
    String equals{LoadString(StringId::ScaleEquals)};
    vemoUnits mapUnits = vemoMiles;
    VARIANT_BOOL capitalize = VARIANT_FALSE;
    VARIANT_BOOL abbreviate = VARIANT_FALSE;
    VARIANT_BOOL reverse = VARIANT_FALSE;
    VARIANT_BOOL autoReverse = VARIANT_FALSE;  ///< Only the settings text holds it.
    String pattern;
    double threshold = kUsualThreshold;
};

/// Without a `number`, its keys are skipped.
void ApplyScaleSettings(StringView text, ScaleSettings& settings, INumericFormat* number);
String ScaleFormatSettingsString(const ScaleSettings& settings, INumericFormat* number);

void ApplyNumberSettings(StringView text, INumericFormat& number);
String NumberFormatSettingsString(INumericFormat& number);

/// Where a word first stands with no letter, digit or "_" next to it; `npos` when nowhere. Case counts.
std::size_t FindWholeWord(StringView text, StringView word) noexcept;

}  // namespace vemo
