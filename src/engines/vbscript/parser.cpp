// Statements and procedures: `Parse` of syntax.h.
#include "engines/vbscript/expression_parser.h"

namespace vemo::vbscript {
namespace {

using Kind = Statement::Kind;

constexpr StringView kBlockEnds[] = {u"end", u"else", u"elseif", u"case", u"next", u"loop", u"wend"};

/// "Dim" declares names and may give sizes; "ReDim" sizes names again.
enum class Declaration { Dim, ReDim };

class Parser : ExpressionParser {
public:
    Parser(std::vector<Token> tokens, Program& program) noexcept : ExpressionParser(std::move(tokens), program) {}

    Block ReadProgram() {
        Block statements;
        for (SkipSeparators(); Peek().kind != Token::Kind::EndOfText; SkipSeparators()) {
            const bool hasAccess = Accept(u"public") || Accept(u"private");
            if (At(u"function") || At(u"sub")) {
                ReadProcedure();
            } else if (hasAccess && !At(u"const")) {
                ReadVariables(statements, Declaration::Dim);
            } else {
                ReadStatement(statements);
            }
            ExpectEndOfStatement();
        }
        for (const auto& [global, procedure] : m_definitions) global->procedure = procedure;
        for (Global* global : m_globalVariables) global->variable = global->variable.value_or(Empty());
        return statements;
    }

private:
    bool AtEndOfLine() const noexcept {
        return Peek().kind == Token::Kind::EndOfLine || Peek().kind == Token::Kind::EndOfText;
    }
    bool AtEndOfBlock() const noexcept {
        return Peek().kind == Token::Kind::EndOfText || std::ranges::count(kBlockEnds, Peek().text) > 0;
    }
    bool AtEndOfStatement() const noexcept { return AtEndOfLine() || At(u":") || At(u"else") || At(u"end"); }

    void ExpectEndOfStatement() const {
        if (!AtEndOfStatement()) Refuse(u"Expected end of statement");
    }

    void ExpectEnd(StringView what) {
        Expect(u"end");
        Expect(what);
    }

    void SkipSeparators() noexcept {
        while (At(u":") || Peek().kind == Token::Kind::EndOfLine) ++m_next;
    }

    Statement& Append(Block& block, Kind kind) {
        Statement& statement = m_program.statements.emplace_back(Statement{kind, m_statementStart});
        block.push_back(&statement);
        return statement;
    }

    Name& Declare() {
        Name& name = ReadName();
        name.isDeclared = m_procedure != nullptr;
        if (!m_procedure) m_globalVariables.push_back(name.global);
        return name;
    }

    void ReadProcedure() {
        const String keyword = m_tokens[m_next++].text;
        auto outerNames = std::exchange(m_names, {});
        m_procedure = &m_program.procedures.emplace_back();
        m_definitions.emplace_back(Declare().global, m_procedure);
        if (Accept(u"(") && !Accept(u")")) {
            do {
                m_procedure->byValue.push_back(!Accept(u"byref") && Accept(u"byval"));
                if (Declare().slot != m_procedure->byValue.size()) Refuse(u"Name redefined");
                if (Accept(u"(")) Expect(u")");
            } while (Accept(u","));
            Expect(u")");
        }
        m_procedure->body = ReadBody(Scope::Procedure);
        ExpectEnd(keyword);
        m_procedure = nullptr;
        m_names = std::move(outerNames);
    }

    Block ReadBlock() {
        Block block;
        for (SkipSeparators(); !AtEndOfBlock(); SkipSeparators()) {
            ReadStatement(block);
            ExpectEndOfStatement();
        }
        return block;
    }

    /// A block that `Exit` can leave.
    Block ReadBody(Scope scope) {
        m_scopes.push_back(scope);
        Block block = ReadBlock();
        m_scopes.pop_back();
        return block;
    }

    /// The statements of a one-line `If`.
    Block ReadRestOfLine() {
        Block block;
        do {
            if (!AtEndOfLine()) ReadStatement(block);
        } while (Accept(u":"));
        return block;
    }

    void ReadStatement(Block& block) {
        Descend();
        m_statementStart = Peek().position;
        if (Accept(u"dim")) return ReadVariables(block, Declaration::Dim);
        if (Accept(u"redim")) return ReadVariables(block, Declaration::ReDim);
        if (Accept(u"const")) return ReadConstants(block);
        if (Accept(u"set")) return ReadAssignment(Append(block, Kind::Set), ReadReference());
        if (Accept(u"call")) return Append(block, Kind::Call).operands.push_back(AsCall(ReadReference()));
        if (Accept(u"if")) return ReadIf(Append(block, Kind::If));
        if (Accept(u"select")) return ReadSelect(Append(block, Kind::Select));
        if (Accept(u"for")) return ReadFor(Append(block, Accept(u"each") ? Kind::ForEach : Kind::For));
        if (Accept(u"do")) return ReadDo(Append(block, Kind::Loop));
        if (Accept(u"while")) return ReadWhile(Append(block, Kind::Loop));
        if (Accept(u"exit")) return ReadExit(Append(block, Kind::Exit));
        ReadAssignmentOrCall(Append(block, Kind::Let));
    }

    void ReadVariables(Block& block, Declaration declaration) {
        const bool resizes = declaration == Declaration::ReDim;
        const Kind kind = resizes && Accept(u"preserve") ? Kind::Preserve : Kind::Dim;
        do {
            const Expression* name = Use(resizes ? ReadName() : Declare());
            if (!resizes && !At(u"(")) continue;
            Expect(u"(");
            const bool unsized = !resizes && At(u")");
            Append(block, kind).operands = {name, unsized ? Number(-1) : ReadExpression()};
            Expect(u")");
        } while (Accept(u","));
    }

    void ReadConstants(Block& block) {
        do {
            Name& name = Declare();
            name.isConstant = true;
            ReadAssignment(Append(block, Kind::Const), Use(name));
        } while (Accept(u","));
    }

    void ReadAssignment(Statement& statement, const Expression* target) {
        Expect(u"=");
        statement.operands = {target, ReadExpression()};
    }

    void ReadAssignmentOrCall(Statement& statement) {
        std::size_t lastCall = 0;
        const Expression* target = ReadReference(&lastCall);
        if (At(u"=")) return ReadAssignment(statement, target);

        // In "Show (a), b" and "Show(a)" the parentheses belong to the first argument.
        if (target->kind == Expression::Kind::Call && (target->arguments.size() == 1 || !AtEndOfStatement())) {
            m_next = lastCall;
            target = target->target;
        }
        statement.kind = Kind::Call;
        statement.operands = {AtEndOfStatement() ? AsCall(target)
                                                 : Keep({Expression::Kind::Call, target, ReadArguments()})};
    }

    void ReadIf(Statement& statement) {
        const auto readTest = [&] {
            const SourcePosition start = Peek().position;
            statement.branches.push_back({{ReadExpression()}, {}, start});
            Expect(u"then");
        };
        readTest();
        if (!AtEndOfLine()) {
            statement.branches[0].body = ReadRestOfLine();
            if (Accept(u"else")) statement.branches.push_back({{}, ReadRestOfLine()});
            if (At(u"end") && m_tokens[m_next + 1].text == u"if") m_next += 2;
            return;
        }
        statement.branches[0].body = ReadBlock();
        while (Accept(u"elseif")) {
            readTest();
            statement.branches.back().body = ReadBlock();
        }
        if (Accept(u"else")) statement.branches.push_back({{}, ReadBlock()});
        ExpectEnd(u"if");
    }

    void ReadSelect(Statement& statement) {
        Expect(u"case");
        statement.operands = {ReadExpression()};
        for (SkipSeparators(); Accept(u"case");) {
            Branch branch{{}, {}, Peek().position};
            if (!Accept(u"else")) branch.tests = ReadList();
            branch.body = ReadBlock();
            statement.branches.push_back(std::move(branch));
        }
        ExpectEnd(u"select");
    }

    void ReadFor(Statement& statement) {
        statement.operands = {Use(ReadName())};
        Expect(statement.kind == Kind::For ? u"=" : u"in");
        statement.operands.push_back(ReadExpression());
        if (statement.kind == Kind::For) {
            Expect(u"to");
            statement.operands.push_back(ReadExpression());
            statement.operands.push_back(Accept(u"step") ? ReadExpression() : Number(1));
        }
        ReadLoopBody(statement, Scope::For, u"next");
    }

    void ReadDo(Statement& statement) {
        const auto readCondition = [&]() -> const Expression* {
            if (Accept(u"while")) return ReadExpression();
            return Accept(u"until") ? Keep({Expression::Kind::Unary, ReadExpression(), {}, Operator::Fails}) : nullptr;
        };
        statement.operands = {readCondition(), nullptr};
        ReadLoopBody(statement, Scope::Do, u"loop");
        if (!statement.operands[0]) statement.operands[1] = readCondition();
    }

    void ReadWhile(Statement& statement) {
        statement.operands = {ReadExpression(), nullptr};
        ReadLoopBody(statement, Scope::None, u"wend");
    }

    void ReadLoopBody(Statement& statement, Scope scope, StringView end) {
        statement.scope = scope;
        statement.branches.push_back({{}, ReadBody(scope)});
        Expect(end);
    }

    void ReadExit(Statement& statement) {
        statement.scope = At(u"for") ? Scope::For : At(u"do") ? Scope::Do : Scope::Procedure;
        const bool named = statement.scope != Scope::Procedure || At(u"function") || At(u"sub");
        if (!named || std::ranges::count(m_scopes, statement.scope) == 0) Refuse(u"Invalid 'exit' statement");
        ++m_next;
    }

    const Expression* Number(SHORT value) { return Keep({.kind = Expression::Kind::Literal, .value = value}); }

    const Expression* AsCall(const Expression* target) {
        return target->kind == Expression::Kind::Call ? target : Keep({Expression::Kind::Call, target});
    }

    SourcePosition m_statementStart;
    std::vector<Scope> m_scopes;
    std::vector<std::pair<Global*, const Procedure*>> m_definitions;
    std::vector<Global*> m_globalVariables;
};

}  // namespace

Block Parse(StringView code, std::size_t block, Program& program) {
    return Parser(Tokenize(code, block), program).ReadProgram();
}

}  // namespace vemo::vbscript
