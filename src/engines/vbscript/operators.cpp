#include "engines/vbscript/operators.h"

#include <cmath>

#include "platform/automation/ole_date.h"

namespace vemo::vbscript {
namespace {

using enum Operator;

bool IsTextual(const Value& value) noexcept { return Is<String>(value) || Is<Empty>(value); }
bool IsNull(const Value& value) noexcept { return Is<Null>(value); }
bool IsDate(const Value& value) noexcept { return Is<Date>(value); }
bool IsShort(const Value& value) noexcept { return IsWhole(value) && !Is<LONG>(value); }

Value Finite(double number) {
    if (!std::isfinite(number)) Fail(std::isnan(number) ? kInvalidArgument : kOverflow);
    return number;
}

template <class T>
T Divisor(T number) {
    if (number == 0) Fail(u"Division by zero");
    return number;
}

/// Adding, subtracting and multiplying widen their type instead of overflowing.
template <class Compute>
Value Widening(const Value& a, const Value& b, Compute compute) {
    if (IsWhole(a) && IsWhole(b)) return WholeValue(compute(LONGLONG{ToLong(a)}, ToLong(b)), IsShort(a) && IsShort(b));
    return Finite(compute(ToDouble(a), ToDouble(b)));
}

Value AsDate(const Value& days) {
    if (!IsValidDate(ToDouble(days))) Fail(kOverflow);
    return Date{ToDouble(days)};
}

String Joined(const Value& a, const Value& b) {
    String text = IsNull(a) ? String() : ToText(a);
    if (!IsNull(b)) Append(text, ToText(b));
    return text;
}

Value Arithmetic(Operator operation, const Value& a, const Value& b) {
    switch (operation) {
        case Add:
            if (IsTextual(a) && IsTextual(b) && !(IsWhole(a) && IsWhole(b))) return Joined(a, b);
            return IsDate(a) || IsDate(b) ? AsDate(Widening(a, b, std::plus())) : Widening(a, b, std::plus());
        case Subtract:
            return IsDate(a) != IsDate(b) ? AsDate(Widening(a, b, std::minus())) : Widening(a, b, std::minus());
        case Multiply: return Widening(a, b, std::multiplies());
        case Divide: return Finite(ToDouble(a) / Divisor(ToDouble(b)));
        case Power: return Finite(std::pow(ToDouble(a), ToDouble(b)));
        case IntegerDivide: return WholeValue(LONGLONG{ToLong(a)} / Divisor(ToLong(b)), IsShort(a) && IsShort(b));
        default: return WholeValue(LONGLONG{ToLong(a)} % Divisor(ToLong(b)), IsShort(a) && IsShort(b));
    }
}

/// Texts compare by their units. A text meets a number or date as one if it reads as one, and is greater otherwise.
std::partial_ordering Order(const Value& a, const Value& b) {
    if (IsTextual(a) && IsTextual(b)) return ToText(a) <=> ToText(b);
    if (Is<String>(b)) return 0 <=> Order(b, a);
    if (!Is<String>(a)) return ToDouble(a) <=> ToDouble(b);
    const auto number = TryConvert(a, IsDate(b) ? VT_DATE : Is<bool>(b) ? VT_BOOL : VT_R8);
    return number ? Order(*number, b) : std::partial_ordering::greater;
}

bool Compare(Operator operation, std::partial_ordering order) noexcept {
    switch (operation) {
        case Equal: return order == 0;
        case NotEqual: return order != 0;
        case Less: return order < 0;
        case LessOrEqual: return order <= 0;
        case Greater: return order > 0;
        default: return order >= 0;
    }
}

LONG Bitwise(Operator operation, LONG a, LONG b) noexcept {
    switch (operation) {
        case And: return a & b;
        case Or: return a | b;
        case Xor: return a ^ b;
        case Eqv: return ~(a ^ b);
        default: return ~a | b;
    }
}

Value Logic(Operator operation, const Value& a, const Value& b) {
    // With a Null the answer is known only if it is the same whether that side is all zeros or all ones.
    const auto bits = [&](LONG unknown) {
        return Bitwise(operation, IsNull(a) ? unknown : ToLong(a), IsNull(b) ? unknown : ToLong(b));
    };
    const LONG result = bits(0);
    if ((IsNull(a) && IsNull(b)) || result != bits(-1)) return Null();
    const auto isTruth = [](const Value& value) { return IsNull(value) || Is<bool>(value); };
    return isTruth(a) && isTruth(b) ? Value(result != 0) : WholeValue(result, IsShort(a) && IsShort(b));
}

bool AreSameObject(const Value& a, const Value& b) {
    const auto* first = std::get_if<Object>(&a);
    const auto* second = std::get_if<Object>(&b);
    if (!first || !second) Fail(u"Object required");
    return *first == *second || IsSameObject(first->get(), second->get());
}

Value ApplyToPlain(Operator operation, const Value& a, const Value& b) {
    if (operation >= And) return Logic(operation, a, b);
    if (operation == Concatenate && !(IsNull(a) && IsNull(b))) return Joined(a, b);
    if (IsNull(a) || IsNull(b)) return Null();
    return operation >= Equal ? Compare(operation, Order(a, b)) : Arithmetic(operation, a, b);
}

}  // namespace

Value Apply(Operator operation, const Value& operand) {
    if (operation == Identity) return operand;
    if (operation == Fails) return !Holds(operand);
    return operation == Negate ? Apply(Subtract, Empty(), operand) : Apply(Xor, operand, true);
}

Value Apply(Operator operation, const Value& left, const Value& right) {
    if (operation == SameObject) return AreSameObject(left, right);
    if (Is<Object>(left) || Is<Object>(right)) return ApplyToPlain(operation, Plain(left), Plain(right));
    return ApplyToPlain(operation, left, right);
}

}  // namespace vemo::vbscript
