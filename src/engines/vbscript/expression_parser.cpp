#include "engines/vbscript/expression_parser.h"

#include "platform/system/stack.h"

namespace vemo::vbscript {
namespace {

using enum Operator;
using Kind = Expression::Kind;

struct Infix {
    StringView text;
    Operator operation;
    int strength;
};

constexpr int kNotStrength = 6;
constexpr int kSignStrength = 13;
constexpr Infix kInfixes[] = {
    {u"imp", Imp, 1},           {u"eqv", Eqv, 2},     {u"xor", Xor, 3},           {u"or", Or, 4},
    {u"and", And, 5},           {u"=", Equal, 7},     {u"<>", NotEqual, 7},       {u"<", Less, 7},
    {u"<=", LessOrEqual, 7},    {u">", Greater, 7},   {u">=", GreaterOrEqual, 7}, {u"is", SameObject, 7},
    {u"&", Concatenate, 8},     {u"+", Add, 9},       {u"-", Subtract, 9},        {u"mod", Modulo, 10},
    {u"\\", IntegerDivide, 11}, {u"*", Multiply, 12}, {u"/", Divide, 12},         {u"^", Power, 14},
};

/// With those of the statements that this engine lacks, so that they are refused and not taken for calls.
constexpr StringView kReservedWords[] = {
    u"and",  u"byref",  u"byval",  u"call", u"case",     u"class",   u"const",  u"dim",   u"do",       u"each",
    u"else", u"elseif", u"empty",  u"end",  u"eqv",      u"exit",    u"false",  u"for",   u"function", u"goto",
    u"if",   u"imp",    u"in",     u"is",   u"loop",     u"mod",     u"new",    u"next",  u"not",      u"nothing",
    u"null", u"on",     u"option", u"or",   u"preserve", u"private", u"public", u"redim", u"resume",   u"select",
    u"set",  u"sub",    u"then",   u"to",   u"true",     u"until",   u"wend",   u"while", u"with",     u"xor",
};

std::optional<Value> KeywordValue(StringView word) {
    if (word == u"true" || word == u"false") return word == u"true";
    if (word == u"empty") return Empty();
    if (word == u"null") return Null();
    return word == u"nothing" ? std::optional<Value>(Object()) : std::nullopt;
}

}  // namespace

bool ExpressionParser::Accept(StringView text) noexcept {
    if (!At(text)) return false;
    ++m_next;
    return true;
}

void ExpressionParser::Expect(StringView text) {
    if (!Accept(text)) Refuse(u"Expected '" + String(1, ToUpper(text.front())).append(text.substr(1)) + u'\'');
}

void ExpressionParser::Refuse(StringView description) const { throw ScriptError{String(description), Peek().position}; }

void ExpressionParser::Descend() const {
    if (!HasStackRoom()) Refuse(u"Out of stack space");
}

Name& ExpressionParser::ReadName() {
    const Token& token = Peek();
    if (token.kind != Token::Kind::Word || std::ranges::binary_search(kReservedWords, token.text))
        Refuse(u"Expected identifier");
    ++m_next;
    const String key = MakeLower(token.spelling);
    Name*& name = m_names[key];
    if (!name) {
        const auto slot = m_procedure ? std::optional(m_procedure->variableCount++) : std::nullopt;
        name = &m_program.names.emplace_back(Name{token.spelling, &m_program.globals[key], slot});
    }
    return *name;
}

const Expression* ExpressionParser::ReadExpression(int weakest) {
    Descend();
    const Expression* left = ReadOperand();
    for (;;) {
        const auto* infix = std::ranges::find(kInfixes, Peek().text, &Infix::text);
        if (infix == std::end(kInfixes) || infix->strength < weakest) return left;
        ++m_next;
        left = Keep({Kind::Binary, left, {ReadExpression(infix->strength + 1)}, infix->operation});
    }
}

const Expression* ExpressionParser::ReadOperand() {
    const auto unary = [&](Operator operation, int strength) {
        return Keep({Kind::Unary, ReadExpression(strength), {}, operation});
    };
    if (Accept(u"not")) return unary(Not, kNotStrength);
    if (Accept(u"-")) return unary(Negate, kSignStrength);
    if (Accept(u"+")) return unary(Identity, kSignStrength);
    if (Accept(u"(")) {
        const Expression* inner = unary(Identity, 0);
        Expect(u")");
        return inner;
    }
    if (auto value = Peek().kind == Token::Kind::Literal ? Peek().value : KeywordValue(Peek().text)) {
        ++m_next;
        return Keep({.kind = Kind::Literal, .value = std::move(*value)});
    }
    if (Peek().kind != Token::Kind::Word) Refuse(u"Expected expression");
    return ReadReference();
}

std::vector<const Expression*> ExpressionParser::ReadList() {
    std::vector<const Expression*> list;
    do {
        list.push_back(ReadExpression());
    } while (Accept(u","));
    return list;
}

std::vector<const Expression*> ExpressionParser::ReadArguments() {
    std::vector<const Expression*> arguments;
    do {
        arguments.push_back(At(u",") ? Keep({Kind::Omitted}) : ReadExpression());
    } while (Accept(u","));
    return arguments;
}

const Expression* ExpressionParser::ReadReference(std::size_t* lastCall) {
    const Expression* reference = Use(ReadName());
    for (;;) {
        if (Accept(u".")) {
            if (Peek().kind != Token::Kind::Word) Refuse(u"Expected identifier");
            reference = Keep({.kind = Kind::Member, .target = reference, .value = m_tokens[m_next++].spelling});
        } else if (Accept(u"(")) {
            if (lastCall) *lastCall = m_next - 1;
            reference = Keep({Kind::Call, reference, At(u")") ? std::vector<const Expression*>() : ReadArguments()});
            Expect(u")");
        } else {
            return reference;
        }
    }
}

}  // namespace vemo::vbscript
