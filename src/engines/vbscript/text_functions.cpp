#include <unicode/uchar.h>

#include <cmath>

#include "engines/vbscript/builtins.h"
#include "hubkit/format.h"
#include "platform/nls/locale.h"

namespace vemo::vbscript {
namespace {

constexpr LONG kUseDefault = -2;

/// `Chr` and `Asc` count in code page 1252, which differs from Unicode in these codes only.
constexpr LONG kFirstSpecialCode = 0x80;
constexpr StringView kSpecialCharacters = u"€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ";

/// The text as it is to be compared: argument `mode` asks for a comparison without case.
String Comparable(Arguments a, std::size_t text, std::size_t mode, StringView otherwise = {}) {
    return a.Within(mode, 0, 1) ? ChangeCase(a.Text(text, otherwise), LetterCase::Lower) : a.Text(text, otherwise);
}

Value Position(std::size_t index) noexcept { return static_cast<LONG>(index + 1); }  // 0 for "not found".

/// The pieces of `text` between the first `most` separators, which are looked for in its comparable form.
std::vector<StringView> Pieces(StringView text, StringView comparable, StringView separator, std::size_t most) {
    std::vector<StringView> pieces;
    std::size_t start = 0;
    for (std::size_t end = 0;
         pieces.size() < most && !separator.empty() && (end = comparable.find(separator, start)) != StringView::npos;
         start = end + separator.size()) {
        if (std::ssize(pieces) == kLongestArray) Fail(u"Out of string space");
        pieces.push_back(text.substr(start, end - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

/// Rounds half away from zero on the 15 digits that a script shows, so 2.675 gives "268" at two decimals.
String ScaledDigits(double magnitude, LONG decimals) {
    const double scaled = AsDouble(Format("{:.15g}", magnitude * std::pow(10.0, decimals)));
    if (!std::isfinite(scaled)) Fail(kOverflow);
    return Format("{:0{}.0f}", std::round(scaled), decimals + 1);
}

}  // namespace

char16_t FirstUnit(const String& text) {
    if (text.empty()) Fail(kInvalidArgument);
    return text.front();
}

Value Chr(Arguments a) {
    const LONG code = a.Within(0, 0, UINT8_MAX);
    const LONG special = code - kFirstSpecialCode;
    return String(
        1, special >= 0 && special < std::ssize(kSpecialCharacters) ? kSpecialCharacters[special] : char16_t(code));
}

Value Asc(Arguments a) {
    const char16_t unit = FirstUnit(a.Text(0));
    const std::size_t special = kSpecialCharacters.find(unit);
    return WholeValue(special == StringView::npos ? unit : kFirstSpecialCode + static_cast<LONG>(special),
                      kMayBeInteger);
}

String TrimBlanks(String text, Ends ends) {
    if (ends != Ends::Left) text.erase(text.find_last_not_of(u' ') + 1);
    if (ends != Ends::Right) text.erase(0, text.find_first_not_of(u' '));
    return text;
}

String ChangeCase(String text, LetterCase letters) {
    const bool upper = letters == LetterCase::Upper;
    for (char16_t& unit : text) unit = static_cast<char16_t>(upper ? u_toupper(unit) : u_tolower(unit));
    return text;
}

Value Mid(Arguments a) {
    const String text = a.Text(0);
    return text.substr(std::min<std::size_t>(a.Within(1, 1, INT32_MAX) - 1, text.size()),
                       a.Within(2, 0, INT32_MAX, INT32_MAX));
}

Value InStr(Arguments a) {
    const std::size_t text = a.Has(2) ? 1 : 0;  // The optional start comes first.
    if (Is<Null>(a[text]) || Is<Null>(a[text + 1])) return Null();
    const std::size_t start = a.Has(2) ? a.Within(0, 1, INT32_MAX) - 1 : 0;
    const String searched = Comparable(a, text, 3);
    return Position(start < searched.size() ? searched.find(Comparable(a, text + 1, 3), start) : String::npos);
}

Value InStrRev(Arguments a) {
    if (Is<Null>(a[1])) return Null();
    const LONG end = a.Within(2, -1, INT32_MAX, -1);
    return Position(Comparable(a, 0, 3).substr(0, end).rfind(Comparable(a, 1, 3)));
}

Value Replace(Arguments a) {
    const String text = a.Text(0);
    const std::size_t start = std::min<std::size_t>(a.Within(3, 1, INT32_MAX, 1) - 1, text.size());
    const String replacement = a.Text(2);
    String result;
    for (const StringView piece : Pieces(StringView(text).substr(start), Comparable(a, 0, 5).substr(start),
                                         Comparable(a, 1, 5), a.Within(4, -1, INT32_MAX, -1))) {
        Append(result, piece);
        Append(result, replacement);
    }
    return result.erase(result.size() - replacement.size());
}

Value Split(Arguments a) {
    const String text = a.Text(0);
    const LONG most = a.Within(2, -1, INT32_MAX, -1);
    std::vector<Value> parts;
    if (text.empty() || most == 0) return MakeArray({});
    for (const StringView piece : Pieces(text, Comparable(a, 0, 3), Comparable(a, 1, 3, u" "), most - 1))
        parts.emplace_back(String(piece));
    return MakeArray(std::move(parts));
}

Value Join(Arguments a) {
    const String separator = a.Text(1, u" ");
    String text;
    for (const Value& element : ElementsOf(a[0])) Append(text, separator + ToText(element));
    return text.erase(0, separator.size());
}

Value StrComp(Arguments a) {
    if (Is<Null>(a[1])) return Null();
    return WholeValue(std::clamp(Comparable(a, 0, 2).compare(Comparable(a, 1, 2)), -1, 1), kMayBeInteger);
}

Value FormatNumber(Arguments a, double scale, StringView suffix) {
    const NumberLayout& layout = Locale::User().Numbers();
    const auto option = [&](std::size_t i, bool usual) {
        return a.Whole(i, kUseDefault) == kUseDefault ? usual : a.Whole(i) != 0;
    };
    const LONG decimals = a.Whole(1, -1) == -1 ? 2 : a.Within(1, 0, 255);
    String text = ScaledDigits(std::abs(a.Number(0)) * scale, decimals);
    const bool negative = a.Number(0) < 0 && text.find_first_not_of(u'0') != String::npos;

    LONG point = static_cast<LONG>(text.size()) - decimals;
    if (decimals > 0) text.insert(point, layout.decimal);
    if (decimals > 0 && text.front() == u'0' && !option(2, true)) text.erase(0, point--);
    const bool grouped = option(4, true) && layout.firstGroupSize > 0 && layout.otherGroupSize > 0;
    for (LONG at = point - layout.firstGroupSize; grouped && at > 0; at -= layout.otherGroupSize)
        text.insert(at, layout.group);
    text += suffix;
    return !negative ? text : option(3, false) ? u'(' + text + u')' : u'-' + text;
}

}  // namespace vemo::vbscript
