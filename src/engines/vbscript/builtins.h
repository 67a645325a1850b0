// The functions and constants that every script has.
#pragma once

#include "engines/vbscript/syntax.h"

namespace vemo::vbscript {

/// The arguments of a call, as the types that a function wants them in.
class Arguments {
public:
    Arguments(std::span<const Value> values, std::span<const Expression* const> written) noexcept
        : m_values(values), m_written(written) {}

    std::span<const Value> All() const noexcept { return m_values; }
    bool Has(std::size_t i) const noexcept {
        return i < m_values.size() && m_written[i]->kind != Expression::Kind::Omitted;
    }
    const Value& operator[](std::size_t i) const noexcept { return m_values[i]; }

    double Number(std::size_t i) const { return ToDouble(m_values[i]); }
    String Text(std::size_t i, StringView otherwise = {}) const {
        return Has(i) ? ToText(m_values[i]) : String(otherwise);
    }
    LONG Whole(std::size_t i, LONG otherwise = 0) const { return Has(i) ? ToLong(m_values[i]) : otherwise; }

    LONG Within(std::size_t i, LONG least, LONG most, LONG otherwise = 0) const {
        const LONG number = Whole(i, otherwise);
        if (number < least || number > most) Fail(kInvalidArgument);
        return number;
    }

private:
    std::span<const Value> m_values;  ///< Empty for one that is left out.
    std::span<const Expression* const> m_written;
};

struct Builtin {
    enum OnNull : bool { kOwnRule, kNullIn };

    StringView name;
    std::size_t least;
    std::size_t most;
    OnNull onNull;  ///< With `kNullIn`, a Null first argument gives Null.
    Value (*call)(Arguments arguments);
};

std::span<const Builtin> Builtins() noexcept;
std::vector<std::pair<StringView, Value>> BuiltinConstants();

inline Value CallBuiltin(const Builtin& builtin, Arguments arguments) {
    return builtin.onNull == Builtin::kNullIn && Is<Null>(arguments[0]) ? Null() : builtin.call(arguments);
}

// Those that take more than a line of the table.
Value Mid(Arguments a);
Value InStr(Arguments a);
Value InStrRev(Arguments a);
Value Replace(Arguments a);
Value Split(Arguments a);
Value Join(Arguments a);
Value StrComp(Arguments a);
Value FormatNumber(Arguments a, double scale, StringView suffix);
Value Chr(Arguments a);
Value Asc(Arguments a);
char16_t FirstUnit(const String& text);
enum class Ends { Left = 1, Right = 2, Both = 3 };
String TrimBlanks(String text, Ends ends);
enum class LetterCase { Lower, Upper };
String ChangeCase(String text, LetterCase letters);

SYSTEMTIME FieldsOf(const Value& date);
Date LocalNow();
Date DateSerial(LONGLONG year, LONGLONG month, LONGLONG day);
Date TimeSerial(LONGLONG hour, LONGLONG minute, LONGLONG second);
Value DateAdd(Arguments a);
Value DateDiff(Arguments a);

}  // namespace vemo::vbscript
