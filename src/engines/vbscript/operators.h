#pragma once

#include "engines/vbscript/value.h"

namespace vemo::vbscript {

enum class Operator {
    Identity,  ///< Parentheses, which turn a variable into a value; and a leading "+".
    Negate,
    Not,
    Fails,  ///< Whether a condition does not hold, as `Until` asks.
    Power,
    Multiply,
    Divide,
    IntegerDivide,
    Modulo,
    Add,
    Subtract,
    Concatenate,
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    SameObject,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

/// Null spreads through every operator, but for "&" and where logic does not need the unknown side.
Value Apply(Operator operation, const Value& operand);
Value Apply(Operator operation, const Value& left, const Value& right);

/// What `If` and the loops make of a condition: Null is false.
inline bool Holds(const Value& condition) { return !Is<Null>(condition) && ToBoolean(condition); }

}  // namespace vemo::vbscript
