#pragma once

#include <boost/container/small_vector.hpp>

#include <functional>

#include "engines/vbscript/syntax.h"

namespace vemo::vbscript {

/// Runs parsed code. Faults of the script are thrown as `ScriptError`, with the position of their statement.
class Interpreter {
public:
    using FindMember = std::function<std::optional<HostMember>(StringView name)>;

    /// `findGlobalMember` is asked for the names that the script does not define.
    explicit Interpreter(FindMember findGlobalMember);

    Global& GlobalNamed(StringView name) { return m_program.globals[MakeLower(name)]; }
    void Run(StringView code, std::size_t block);
    /// The last argument comes first.
    Value Call(const Procedure& procedure, std::span<const VARIANT> arguments);

private:
    using Arguments = std::span<const Expression* const>;

    /// A variable of a running procedure; one passed by reference is the caller's.
    struct Variable {
        Value own;
        Value* shared = nullptr;
        Value& Get() noexcept { return shared ? *shared : own; }
    };
    using Frame = boost::container::small_vector<Variable, 8>;

    /// Each answers the scope that an `Exit` is leaving, or none.
    Scope Execute(const Block& block, Frame& frame);
    Scope Execute(const Statement& statement, Frame& frame);
    Scope Choose(const Statement& statement, Frame& frame);
    /// Runs a loop's body while `goOn`, which is told how many rounds are done, says so.
    template <class GoOn>
    Scope Repeat(const Statement& loop, Frame& frame, GoOn goOn);
    Scope Count(const Statement& loop, Frame& frame);
    void Resize(const Statement& statement, Frame& frame);
    void Assign(const Expression& target, Value value, Frame& frame);

    Value Evaluate(const Expression& expression, Frame& frame);
    Value EvaluateName(const Name& name, Frame& frame);
    Value EvaluateCall(const Expression& target, Arguments arguments, Frame& frame);
    Value CallProcedure(const Procedure& procedure, Arguments arguments, Frame& frame);
    Value RunProcedure(const Procedure& procedure, Frame& frame);
    Value CallHost(const HostMember& member, Arguments arguments, Frame& frame, const Value* valueToPut = nullptr);
    HostMember MemberOf(const Expression& member, Frame& frame);

    /// The variable of that name that the procedure or the script has; null when there is none yet.
    static Value* FindVariable(const Name& name, Frame& frame) noexcept;
    /// The same, but an unknown name becomes a variable.
    static Value& VariableOf(const Name& name, Frame& frame);

    Program m_program;
    FindMember m_findGlobalMember;
};

}  // namespace vemo::vbscript
