#include "formats/unit_converter.h"

#include "formats/units.h"

namespace vemo {

// Both methods answer a null out-pointer with E_FAIL, not E_POINTER: hosts written against them test for E_FAIL.
HRESULT UnitConverter::ConvertUnits(double value, vemoUnits from, vemoUnits to, double* result) noexcept {
    return result ? CopyOut(vemo::ConvertUnits(value, from, to), result) : E_FAIL;
}

HRESULT UnitConverter::UnitsAsString(vemoUnits units, LONG letterCase, VARIANT_BOOL plural, BSTR* name) noexcept try {
    if (!name) return E_FAIL;
    const String text = AsString(units, letterCase != vemoCaseLower, plural);
    return CopyOut(letterCase == vemoCaseUpper ? MakeUpper(text) : text, name);
}
CATCH_RETURN

}  // namespace vemo
