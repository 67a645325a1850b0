#include "engines/vbscript/interpreter.h"

#include "engines/vbscript/builtins.h"
#include "platform/system/stack.h"

namespace vemo::vbscript {
namespace {

void Descend() {
    if (!HasStackRoom()) Fail(u"Out of stack space");
}

void CheckArgumentCount(std::size_t given, std::size_t least, std::size_t most) {
    if (given < least || given > most) Fail(u"Wrong number of arguments");
}

bool IsConstant(const Name& name) noexcept { return name.isDeclared ? name.isConstant : name.global->isConstant; }

HostMember DefaultMemberOf(const Value& value) {
    if (!Is<Object>(value)) Fail(kTypeMismatch);
    if (!std::get<Object>(value)) Fail(u"Object required");
    return {std::get<Object>(value), DISPID_VALUE};
}

/// Gives an error that has no position yet this one.
template <class Work>
auto At(const SourcePosition& position, Work work) try {
    return work();
} catch (ScriptError& error) {
    if (!error.position) error.position = position;
    throw;
}

}  // namespace

Interpreter::Interpreter(FindMember findGlobalMember) : m_findGlobalMember(std::move(findGlobalMember)) {
    for (const Builtin& builtin : Builtins()) GlobalNamed(builtin.name).builtin = &builtin;
    for (auto& [name, value] : BuiltinConstants()) GlobalNamed(name) = {std::move(value), true};
}

void Interpreter::Run(StringView code, std::size_t block) {
    Frame none;
    Execute(Parse(code, block, m_program), none);
}

Value Interpreter::Call(const Procedure& procedure, std::span<const VARIANT> arguments) {
    CheckArgumentCount(arguments.size(), procedure.byValue.size(), procedure.byValue.size());
    Frame frame(procedure.variableCount);
    for (std::size_t i = 0; i < arguments.size(); ++i) frame[arguments.size() - i].own = FromHost(arguments[i]);
    return RunProcedure(procedure, frame);
}

Value Interpreter::RunProcedure(const Procedure& procedure, Frame& frame) {
    Execute(procedure.body, frame);
    return std::move(frame.front().own);
}

Value* Interpreter::FindVariable(const Name& name, Frame& frame) noexcept {
    if (!name.isDeclared && name.global->variable) return &*name.global->variable;
    const bool inUse = name.isDeclared || (name.slot && !Is<Empty>(frame[*name.slot].own));
    return inUse ? &frame[*name.slot].Get() : nullptr;
}

Value& Interpreter::VariableOf(const Name& name, Frame& frame) {
    if (Value* variable = FindVariable(name, frame)) return *variable;
    return name.slot ? frame[*name.slot].own : name.global->variable.emplace();
}

Scope Interpreter::Execute(const Block& block, Frame& frame) {
    Descend();
    for (const Statement* statement : block) {
        const Scope leaving = At(statement->position, [&] { return Execute(*statement, frame); });
        if (leaving != Scope::None) return leaving;
    }
    return Scope::None;
}

Scope Interpreter::Execute(const Statement& statement, Frame& frame) {
    using enum Statement::Kind;
    const auto& operands = statement.operands;
    switch (statement.kind) {
        case Let: Assign(*operands[0], Plain(Evaluate(*operands[1], frame)), frame); break;
        case Set: {
            Value object = Evaluate(*operands[1], frame);
            if (!Is<Object>(object)) Fail(u"Object required");
            Assign(*operands[0], std::move(object), frame);
            break;
        }
        case Const: {
            const Name& name = *operands[0]->name;
            VariableOf(name, frame) = Evaluate(*operands[1], frame);
            if (!name.slot) name.global->isConstant = true;
            break;
        }
        case Dim:
        case Preserve: Resize(statement, frame); break;
        case Call: Evaluate(*operands[0], frame); break;
        case If:
        case Select: return Choose(statement, frame);
        case For: return Count(statement, frame);
        case ForEach: {
            const Value array = Evaluate(*operands[1], frame);
            return Repeat(statement, frame, [&](std::size_t done) {
                if (done < ElementsOf(array).size()) Assign(*operands[0], ElementsOf(array)[done], frame);
                return done < ElementsOf(array).size();
            });
        }
        case Loop:
            return Repeat(statement, frame, [&](std::size_t done) {
                const Expression* condition = operands[0] ? operands[0] : done > 0 ? operands[1] : nullptr;
                return !condition || Holds(Evaluate(*condition, frame));
            });
        case Exit: return statement.scope;
    }
    return Scope::None;
}

Scope Interpreter::Choose(const Statement& statement, Frame& frame) {
    const auto selector =
        statement.operands.empty() ? std::nullopt : std::optional(Evaluate(*statement.operands[0], frame));
    const auto passes = [&](const Expression* test) {
        const Value value = Evaluate(*test, frame);
        return Holds(selector ? Apply(Operator::Equal, *selector, value) : value);
    };
    for (const Branch& branch : statement.branches) {
        if (branch.tests.empty() || At(branch.position, [&] { return std::ranges::any_of(branch.tests, passes); })) {
            return Execute(branch.body, frame);
        }
    }
    return Scope::None;
}

template <class GoOn>
Scope Interpreter::Repeat(const Statement& loop, Frame& frame, GoOn goOn) {
    for (std::size_t done = 0; goOn(done); ++done) {
        const Scope leaving = Execute(loop.branches[0].body, frame);
        if (leaving != Scope::None) return leaving == loop.scope ? Scope::None : leaving;
    }
    return Scope::None;
}

Scope Interpreter::Count(const Statement& loop, Frame& frame) {
    const auto number = [&](std::size_t operand) {
        return Apply(Operator::Subtract, Evaluate(*loop.operands[operand], frame), Empty());
    };
    const Expression& counter = *loop.operands[0];
    const Value first = number(1);
    const double last = ToDouble(number(2));
    const Value step = number(3);
    const bool ascends = ToDouble(step) >= 0;
    return Repeat(loop, frame, [&](std::size_t done) {
        Value next = done == 0 ? first : Apply(Operator::Add, Evaluate(counter, frame), step);
        const double reached = ToDouble(next);
        Assign(counter, std::move(next), frame);
        return ascends ? reached <= last : reached >= last;
    });
}

void Interpreter::Resize(const Statement& statement, Frame& frame) {
    const LONG upperBound = ToLong(Evaluate(*statement.operands[1], frame));
    if (upperBound < -1 || upperBound >= kLongestArray) Fail(u"Subscript out of range");
    const Value old = statement.kind == Statement::Kind::Preserve ? Evaluate(*statement.operands[0], frame) : Value();
    std::vector<Value> elements = Is<Array>(old) ? ElementsOf(old) : std::vector<Value>();
    elements.resize(upperBound + 1);
    Assign(*statement.operands[0], MakeArray(std::move(elements)), frame);
}

void Interpreter::Assign(const Expression& target, Value value, Frame& frame) {
    const bool indexed = target.kind == Expression::Kind::Call;
    const Expression& place = indexed ? *target.target : target;
    if (place.kind != Expression::Kind::Name) {
        const bool isMember = place.kind == Expression::Kind::Member;
        CallHost(isMember ? MemberOf(place, frame) : DefaultMemberOf(Evaluate(place, frame)), target.arguments, frame,
                 &value);
        return;
    }

    const Name& name = *place.name;
    if (IsConstant(name) || (!name.isDeclared && name.global->procedure))
        Fail(u"Illegal assignment: '" + name.spelling + u'\'');
    if (const auto member = FindVariable(name, frame) ? std::nullopt : m_findGlobalMember(name.spelling)) {
        CallHost(*member, target.arguments, frame, &value);
    } else if (Value& variable = VariableOf(name, frame); !indexed) {
        variable = std::move(value);
    } else if (Is<Array>(variable)) {
        CheckArgumentCount(target.arguments.size(), 1, 1);
        SetElement(variable, ToLong(Evaluate(*target.arguments[0], frame)), std::move(value));
    } else {
        CallHost(DefaultMemberOf(variable), target.arguments, frame, &value);
    }
}

Value Interpreter::Evaluate(const Expression& expression, Frame& frame) {
    using Kind = Expression::Kind;
    if (expression.kind == Kind::Literal || expression.kind == Kind::Omitted) return expression.value;
    if (expression.kind == Kind::Name) return EvaluateName(*expression.name, frame);
    Descend();
    if (expression.kind == Kind::Member) return CallHost(MemberOf(expression, frame), {}, frame);
    if (expression.kind == Kind::Call) return EvaluateCall(*expression.target, expression.arguments, frame);
    const Value first = Evaluate(*expression.target, frame);
    if (expression.kind == Kind::Unary) return Apply(expression.operation, first);
    return Apply(expression.operation, first, Evaluate(*expression.arguments[0], frame));
}

Value Interpreter::EvaluateName(const Name& name, Frame& frame) {
    if (const Value* variable = FindVariable(name, frame)) return *variable;
    const Global& global = *name.global;
    if (global.procedure || global.builtin)
        return EvaluateCall({.kind = Expression::Kind::Name, .name = &name}, {}, frame);
    const auto member = m_findGlobalMember(name.spelling);
    return member ? CallHost(*member, {}, frame) : Empty();
}

Value Interpreter::EvaluateCall(const Expression& target, Arguments arguments, Frame& frame) {
    if (target.kind == Expression::Kind::Member) return CallHost(MemberOf(target, frame), arguments, frame);

    // Inside a function its own name is the result, but with parentheses it is the function again.
    if (const Name* name = target.name; name && (name->slot == 0u || !FindVariable(*name, frame))) {
        if (name->global->procedure) return CallProcedure(*name->global->procedure, arguments, frame);
        if (const auto member = m_findGlobalMember(name->spelling)) return CallHost(*member, arguments, frame);
        const Builtin* builtin = name->global->builtin;
        if (!builtin) Fail(u"Sub or Function not defined: '" + name->spelling + u'\'');
        CheckArgumentCount(arguments.size(), builtin->least, builtin->most);
        boost::container::small_vector<Value, 4> values;
        for (const Expression* argument : arguments) values.push_back(Evaluate(*argument, frame));
        return CallBuiltin(*builtin, {{values.data(), values.size()}, arguments});
    }

    const Value indexed = Evaluate(target, frame);
    if (!Is<Array>(indexed)) return CallHost(DefaultMemberOf(indexed), arguments, frame);
    CheckArgumentCount(arguments.size(), 1, 1);
    return ElementAt(indexed, Evaluate(*arguments[0], frame));
}

Value Interpreter::CallProcedure(const Procedure& procedure, Arguments arguments, Frame& frame) {
    CheckArgumentCount(arguments.size(), procedure.byValue.size(), procedure.byValue.size());
    Frame callee(procedure.variableCount);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Name* name = arguments[i]->name;
        const bool shares = name && !procedure.byValue[i] && !IsConstant(*name);
        const bool isVariable =
            shares && (FindVariable(*name, frame) ||
                       (!name->global->procedure && !name->global->builtin && !m_findGlobalMember(name->spelling)));
        callee[i + 1] = isVariable ? Variable{{}, &VariableOf(*name, frame)} : Variable{Evaluate(*arguments[i], frame)};
    }
    return RunProcedure(procedure, callee);
}

Value Interpreter::CallHost(const HostMember& member, Arguments arguments, Frame& frame, const Value* valueToPut) {
    std::vector<Variant> values;
    for (const Expression* argument : arguments) values.push_back(ToHost(Evaluate(*argument, frame)));
    if (!valueToPut) return FromHost(member.Invoke(DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(values)));
    values.push_back(ToHost(*valueToPut));
    return FromHost(
        member.Invoke(Is<Object>(*valueToPut) ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, std::move(values)));
}

HostMember Interpreter::MemberOf(const Expression& member, Frame& frame) {
    const Value owner = Evaluate(*member.target, frame);
    const auto* object = std::get_if<Object>(&owner);
    if (!object || !*object) Fail(u"Object required");
    const String& name = std::get<String>(member.value);
    auto found = HostMember::Find(**object, name);
    if (!found) Fail(u"Object doesn't support this property or method: '" + name + u'\'');
    return std::move(*found);
}

}  // namespace vemo::vbscript
