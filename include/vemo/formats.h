// Formats: objects that turn numbers and dates into text, and text into numbers.
#pragma once

#include "vemo/module.h"

namespace vemo {

/// What every format answers. The value is a number in the format's own sense: for `DateFormat` it is a `DATE`.
struct INumberFormat : Extends<IUnknown, "{7E4F470D-8E54-11D2-AAD8-000000000000}"_guid> {
    virtual HRESULT ValueToString(double value, BSTR* text) noexcept = 0;
    virtual HRESULT StringToValue(BSTR text, double* value) noexcept = 0;
};

}  // namespace vemo
