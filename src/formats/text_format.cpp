#include "formats/text_format.h"

#include "hubkit/string_to_value.h"

namespace vemo {

HRESULT TextFormat::ValueToString(double value, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    return CopyOut(TextOf(value), text);
}
CATCH_RETURN

// S_OK for any text, a number or not: hosts read a field's value whatever the user typed, and check it themselves.
HRESULT TextFormat::StringToValue(BSTR text, double* value) noexcept try {
    return CopyOut(ValueOf(ViewToNul(text)), value);
}
CATCH_RETURN

HRESULT TextFormat::Increment(double value, double* next) noexcept try {
    RETURN_IF_FAILED(CopyOut(value, next));
    return CopyOut(Next(value), next);
}
CATCH_RETURN

double TextFormat::ValueOf(StringView text) const { return vemo::StringToValue(text); }

}  // namespace vemo
