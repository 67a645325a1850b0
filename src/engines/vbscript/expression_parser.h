#pragma once

#include "engines/vbscript/lexer.h"
#include "engines/vbscript/syntax.h"

namespace vemo::vbscript {

/// Walks the tokens, and reads names and expressions for the statement parser that extends it.
class ExpressionParser {
protected:
    ExpressionParser(std::vector<Token> tokens, Program& program) noexcept
        : m_tokens(std::move(tokens)), m_program(program) {}

    const Token& Peek() const noexcept { return m_tokens[m_next]; }
    bool At(StringView text) const noexcept { return Peek().text == text; }
    bool Accept(StringView text) noexcept;
    void Expect(StringView text);
    [[noreturn]] void Refuse(StringView description) const;
    /// Refuses nesting that the stack cannot bear.
    void Descend() const;

    const Expression* Keep(Expression expression) { return &m_program.expressions.emplace_back(std::move(expression)); }
    Name& ReadName();
    const Expression* Use(const Name& name) { return Keep({.kind = Expression::Kind::Name, .name = &name}); }

    const Expression* ReadExpression(int weakest = 0);
    /// Expressions with commas between them.
    std::vector<const Expression*> ReadList();
    /// The same, but any before the last may be left out.
    std::vector<const Expression*> ReadArguments();
    /// A name with any members and calls after it. `lastCall` gets the index of the last opening parenthesis.
    const Expression* ReadReference(std::size_t* lastCall = nullptr);

    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    Program& m_program;
    Procedure* m_procedure = nullptr;  ///< The one being read.
    std::map<String, Name*> m_names;   ///< Those that it, or the code outside, has used.

private:
    const Expression* ReadOperand();
};

}  // namespace vemo::vbscript
