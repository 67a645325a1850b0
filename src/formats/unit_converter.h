/*
 * Gives hosts the unit conversion and unit names over COM, with no fields of its own.
 */
#pragma once

#include "module/component.h"
#include "vemo/classes.h"
#include "vemo/formats.h"

namespace vemo {

class UnitConverter final : public Component<UnitConverter, IUnitConverter> {
public:
    static constexpr ClassInfo kClass{CLSID_UnitConverter, u"UnitConverter"};

    HRESULT ConvertUnits(double value, vemoUnits from, vemoUnits to, double* result) noexcept override;
    // vemoCaseLower gives "inches", vemoCaseUpper "INCHES", any other value "Inches".
    HRESULT UnitsAsString(vemoUnits units, LONG letterCase, VARIANT_BOOL plural, BSTR* name) noexcept override;
};

}  // namespace vemo
