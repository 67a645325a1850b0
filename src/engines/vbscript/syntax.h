// A parsed script. Nodes lie in the `Program`'s lists and point to each other, so no depth of nesting recurses when
// they are freed.
#pragma once

#include <deque>
#include <map>

#include "engines/vbscript/operators.h"

namespace vemo::vbscript {

struct Builtin;
struct Procedure;

/// What a name means outside any procedure. All code given to one engine shares these.
struct Global {
    std::optional<Value> variable;
    bool isConstant = false;
    const Procedure* procedure = nullptr;
    const Builtin* builtin = nullptr;
};

/// A name as one procedure, or the code outside all procedures, uses it.
struct Name {
    String spelling;
    Global* global;
    std::optional<std::size_t> slot;  ///< Its place among the procedure's variables.
    bool isDeclared = false;          ///< Declared in the procedure, so the global meaning is hidden.
    bool isConstant = false;
};

struct Expression {
    enum class Kind { Literal, Omitted, Name, Member, Call, Unary, Binary };

    Kind kind;
    const Expression* target = nullptr;          ///< The object of a member, what is called, or the first operand.
    std::vector<const Expression*> arguments{};  ///< Of a call; or the second operand.
    Operator operation{};
    const Name* name = nullptr;
    Value value{};  ///< A literal, or the name of a member.
};

struct Statement;
using Block = std::vector<const Statement*>;

/// A block with the conditions, or for `Select Case` the values, that lead to it; none for `Else`.
struct Branch {
    std::vector<const Expression*> tests;
    Block body{};
    SourcePosition position{};
};

/// What `Exit` can leave.
enum class Scope { None, For, Do, Procedure };

struct Statement {
    enum class Kind {
        Let,       ///< operands: target, value
        Set,       ///< operands: target, object
        Const,     ///< operands: name, value
        Dim,       ///< operands: name, and the upper bound of an array
        Preserve,  ///< operands: name, upper bound
        Call,      ///< operands: the call
        If,        ///< branches
        Select,    ///< operands: the value; branches
        For,       ///< operands: name, first, last, step; one branch
        ForEach,   ///< operands: name, array; one branch
        Loop,      ///< operands: the conditions to go on before and after the body, or null; one branch
        Exit,      ///< scope
    };

    Kind kind;
    SourcePosition position;
    std::vector<const Expression*> operands{};
    std::vector<Branch> branches{};
    Scope scope = Scope::None;  ///< Of a loop: what leaves it.
};

/// Its variables are the result, the parameters, and then every other name that it uses.
struct Procedure {
    std::vector<bool> byValue;  ///< For each parameter.
    std::size_t variableCount = 0;
    Block body;
};

struct Program {
    std::map<String, Global> globals;  ///< By name in lower case.
    std::deque<Name> names;
    std::deque<Expression> expressions;
    std::deque<Statement> statements;
    std::deque<Procedure> procedures;
};

/// Adds the code's procedures to the program and answers its other statements. Throws `ScriptError`, and then
/// defines nothing.
Block Parse(StringView code, std::size_t block, Program& program);

}  // namespace vemo::vbscript
