// The values of VBScript, and their coercions. Whatever cannot be done throws `ScriptError`.
#pragma once

#include <memory>
#include <variant>

#include "engines/bridge/active_script_engine.h"

namespace vemo::vbscript {

struct Empty {};
struct Null {};
struct Date {
    DATE days;
};
/// Null is `Nothing`.
using Object = ComPtr<IDispatch>;

struct Elements;
/// Arrays are values: they share their elements only until one of them changes.
using Array = std::shared_ptr<Elements>;

using Value = std::variant<Empty, Null, bool, SHORT, LONG, double, Date, String, Object, Array>;

struct Elements {
    std::vector<Value> values;
    int nesting = 1;  ///< Bounded, because copying and freeing recurse.
};

inline constexpr LONG kLongestText = 1 << 28;
inline constexpr LONG kLongestArray = 1 << 24;

inline constexpr StringView kTypeMismatch = u"Type mismatch";
inline constexpr StringView kInvalidArgument = u"Invalid procedure call or argument";
inline constexpr StringView kOverflow = u"Overflow";

[[noreturn]] inline void Fail(StringView description) { throw ScriptError{String(description)}; }

template <class T>
bool Is(const Value& value) noexcept {
    return std::holds_alternative<T>(value);
}

/// Whether arithmetic on the value stays in whole numbers.
inline bool IsWhole(const Value& value) noexcept {
    return Is<SHORT>(value) || Is<LONG>(value) || Is<bool>(value) || Is<Empty>(value);
}

/// An object stands for its default property; anything else for itself.
Value Plain(Value value);

/// To one of the `VARIANT` types that a value can have; nothing when it does not convert.
std::optional<Value> TryConvert(const Value& value, VARTYPE type);
Value Convert(const Value& value, VARTYPE type);

double ToDouble(const Value& value);
LONG ToLong(const Value& value);
bool ToBoolean(const Value& value);
String ToText(const Value& value);

/// Keeps a text that grows out of hand from taking the host's memory.
void Append(String& text, StringView more);

/// The narrowest of Integer (if allowed), Long and Double that holds the number.
Value WholeValue(LONGLONG number, bool mayBeInteger = false) noexcept;
inline constexpr bool kMayBeInteger = true;

Value MakeArray(std::vector<Value> values);
const std::vector<Value>& ElementsOf(const Value& array);
const Value& ElementAt(const Value& array, const Value& index);
void SetElement(Value& array, const Value& index, Value element);

Value FromHost(const VARIANT& value);
Value FromHost(const MemberResult& result);
Variant ToHost(const Value& value);

}  // namespace vemo::vbscript
