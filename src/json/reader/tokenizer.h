#pragma once

#include <vector>

#include "json/reader/text_window.h"
#include "json/text/number_parsing.h"
#include "module/unknown.h"
#include "vemo/json.h"
#include "vemo/platform/variant.h"

namespace vemo::json {

/// What was read last. Error texts show these by name.
enum class ParseState : BYTE {
    Empty,
    StartOfObject,
    StartOfArray,
    InPropertyName,
    InPropertyNameDelimiter,
    InPropertyValue,
    InPropertyValueDelimiter,
    InArrayValue,
    InArrayValueDelimiter,
    EndOfObject,
    EndOfArray,
};

/// A word that stands for a value, and the value.
struct Literal {
    StringView text;
    vemoJSONTokenType type;
    double value;
};

/// Finds the tokens of a JSON text in place and checks their order. Its calls throw when memory runs out.
class Tokenizer {
public:
    /// Everything that a bookmark restores.
    struct Position {
        std::size_t start = 0;  ///< The token's place in the window.
        std::size_t end = 0;
        vemoJSONTokenType type = vemoJSONNoToken;
        ParseState state = ParseState::Empty;
        bool hasEscapes = false;
        bool pastEnd = false;
        ParsedNumber number;           ///< A Boolean is 1 or 0.
        std::vector<ParseState> open;  ///< The start state of each container that is open.
    };

    /// Faults of the text are reported in the name of `owner`.
    explicit Tokenizer(const UnknownErrorBase& owner) noexcept : m_owner(owner) {}

    /// Both start over and read the first token. A text that is not copied must outlive its reading.
    HRESULT Start(BSTR text, bool copy);
    static constexpr bool kCopyText = true;
    static constexpr bool kBorrowText = false;
    HRESULT Start(IStream& stream);

    /// S_FALSE at the end of the input; a failure when it ends inside a container.
    HRESULT Read() { return Advance(false); }
    /// The same, but a number or literal is passed over without a look.
    HRESULT Skip() { return Advance(true); }

    vemoJSONTokenType Type() const noexcept { return m_at.type; }
    bool IsScalar() const noexcept { return m_at.type >= vemoJSONString && m_at.type <= vemoJSONNull; }
    ParseState State() const noexcept { return m_at.state; }
    const ParsedNumber& Number() const noexcept { return m_at.number; }
    const TextWindow& Window() const noexcept { return m_window; }

    /// The token as it stands in the input.
    StringView Text() const noexcept { return {m_window.Data() + m_at.start, m_at.end - m_at.start}; }
    /// What a string token says. It is valid until the next call.
    StringView Content() {
        if (m_at.hasEscapes || m_at.end - m_at.start < 2) return UnescapedContent();
        return {m_window.Data() + m_at.start + 1, m_at.end - m_at.start - 2};
    }
    /// The content of a property name; a reported failure for any other token and for an empty name.
    HRESULT PropertyName(StringView& name) {
        if (m_at.state == ParseState::InPropertyName) {
            name = Content();
            if (!name.empty()) return S_OK;
        }
        return RefuseName();
    }
    /// The value of a scalar as a `Variant`, or as anything else that takes over a type and its bits.
    template <class Holder>
    Holder Value();

    const Position& Where() const noexcept { return m_at; }
    /// E_INVALIDARG for a position beyond the text.
    HRESULT MoveTo(Position position) noexcept;

    /// Reports a fault with the state and the text around the token, and answers `result`.
    [[gnu::cold]] HRESULT Fail(StringView fault, HRESULT result = E_UNEXPECTED) const;

private:
    /// Forgets the input, keeping the buffers for the next.
    void Clear() noexcept;
    HRESULT Advance(bool skip);
    HRESULT NextToken(bool skip);
    [[gnu::noinline]] HRESULT AtZeroUnit(bool skip);
    [[gnu::noinline]] HRESULT OpenContainer(ParseState start);
    HRESULT CloseContainer(ParseState start);
    bool TakeComma() noexcept;
    bool EnterValue() noexcept;
    void LeaveValue() noexcept;
    HRESULT ScanString(char16_t quote);
    HRESULT ScanStringOn(char16_t quote);
    [[gnu::noinline]] HRESULT StringRunsOut(char16_t quote);
    HRESULT ScanScalar(bool skip);
    HRESULT ScanAnyScalar(bool skip);
    HRESULT ClassifyScalar();
    void TakeLiteral(const Literal& literal) noexcept;
    HRESULT Refill();
    /// `Content` of a token that is too short for quotes or holds escapes.
    StringView UnescapedContent();
    [[gnu::cold]] HRESULT RefuseName() const;
    HRESULT EndOfInput();

    const UnknownErrorBase& m_owner;
    TextWindow m_window;
    Position m_at;
    String m_unescaped;
};

template <class Holder>
Holder Tokenizer::Value() {
    using Form = ParsedNumber::Form;
    const ParsedNumber& number = m_at.number;
    if (m_at.type == vemoJSONString) {
        const StringView content = Content();
        return Holder(VT_BSTR, content.empty() ? nullptr : BString(content).detach());
    }
    if (m_at.type == vemoJSONBoolean) return Holder(VT_BOOL, ToVariantBool(number.value != 0));
    if (m_at.type != vemoJSONNumber) return Holder();
    if (number.form == Form::Unsigned) return Holder(VT_UI8, number.integer);
    if (number.form != Form::Integer) return Holder(VT_R8, number.value);
    if (std::in_range<LONG>(number.integer)) return Holder(VT_I4, static_cast<LONG>(number.integer));
    return Holder(VT_I8, number.integer);
}

}  // namespace vemo::json
