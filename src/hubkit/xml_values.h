// The one text form that each type of value has in XML. None depends on a locale.
#pragma once

#include <array>
#include <cstring>

#include "platform/text/text.h"
#include "vemo/platform/variant.h"

namespace vemo {

inline constexpr VARTYPE kByteArrayType = VT_ARRAY | VT_UI1;

/// The ASCII text of a Boolean, a number or a date.
class XmlScalarText {
public:
    /// E_INVALIDARG for a date that has no calendar fields, and for a type that has no XML Schema name or no bound.
    HRESULT Format(const VARIANT& value) noexcept;

    std::string_view view() const noexcept { return {m_text.data(), m_length}; }
    HRESULT CopyTo(BSTR* text) const noexcept;

private:
    std::array<char, 32> m_text;
    std::size_t m_length = 0;
};

/// Reads a value of any type that has an XML Schema name. `value` is left alone on failure: DISP_E_TYPEMISMATCH for a
/// Boolean, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW for an integer wider than a byte, else E_INVALIDARG.
HRESULT ParseXmlValue(StringView text, VARTYPE type, Variant& value) noexcept;

/// The same into an out-argument of the type's own C++ type.
template <class T>
HRESULT ParseXmlValue(StringView text, VARTYPE type, T* out) noexcept {
    RETURN_IF_NULL(out);
    *out = {};
    Variant value;
    RETURN_IF_FAILED(ParseXmlValue(text, type, value));
    const VARIANT taken = value.detach();
    std::memcpy(out, &taken.llVal, sizeof(T));  // NOLINT(bugprone-sizeof-expression): a pointer's bits are meant
    return S_OK;
}

/// What XML carries of an array: the bytes of as many elements as its first bound has.
std::string_view XmlBytesOf(const SAFEARRAY* array) noexcept;

}  // namespace vemo
