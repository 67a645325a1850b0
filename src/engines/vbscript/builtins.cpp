#include "engines/vbscript/builtins.h"

#include <cmath>

#include "engines/vbscript/operators.h"
#include "hubkit/format.h"
#include "platform/nls/locale.h"

namespace vemo::vbscript {
namespace {

using enum Builtin::OnNull;
using A = Arguments;

Value Integer(LONGLONG number) noexcept { return WholeValue(number, kMayBeInteger); }
std::size_t Length(A a, std::size_t i) { return a.Within(i, 0, INT32_MAX); }

template <VARTYPE Type>
Value ConvertTo(A a) {
    return Convert(a[0], Type);
}

template <class T>
Value HasType(A a) {
    return Is<T>(a[0]);
}

template <WORD SYSTEMTIME::*Field>
Value DateField(A a) {
    return Integer(FieldsOf(a[0]).*Field);
}

template <double (*Function)(double)>
Value Math(A a) {
    const double result = Function(a.Number(0));
    if (!std::isfinite(result)) Fail(result > 0 ? kOverflow : kInvalidArgument);
    return result;
}

/// A whole number stays as it is.
template <double (*Function)(double)>
Value Rounding(A a) {
    return IsWhole(a[0]) ? Apply(Operator::Add, a[0], Empty()) : Math<Function>(a);
}

Value Round(A a) {
    const double scale = std::pow(10.0, a.Within(1, 0, 308));
    const double scaled = a.Number(0) * scale;
    return IsWhole(a[0]) || !(std::abs(scaled) < 0x1p52) ? Apply(Operator::Subtract, a[0], Empty())
                                                         : std::nearbyint(scaled) / scale;
}

Value Repeated(A a) {
    return String(a.Within(0, 0, kLongestText), Is<String>(a[1]) ? FirstUnit(a.Text(1)) : char16_t(a.Whole(1)));
}

Value Right(A a) {
    const String text = a.Text(0);
    return text.substr(text.size() - std::min(Length(a, 1), text.size()));
}

Value Reversed(A a) {
    const String text = a.Text(0);
    return String(text.rbegin(), text.rend());
}

ULONG Bits(const Value& number) {
    return Is<SHORT>(number) ? static_cast<USHORT>(std::get<SHORT>(number)) : static_cast<ULONG>(ToLong(number));
}

Value TypeName(A a) {
    constexpr StringView kNames[] = {u"Empty",  u"Null", u"Boolean", u"Integer", u"Long",
                                     u"Double", u"Date", u"String",  u"Object",  u"Variant()"};
    return String(Is<Object>(a[0]) && !std::get<Object>(a[0]) ? u"Nothing" : kNames[a[0].index()]);
}

/// The 1-based entry of the user's month or day names; the second argument asks for the short one.
Value NameOf(A a, const std::vector<String>& names, const std::vector<String>& abbreviations) {
    return (a.Has(1) && ToBoolean(a[1]) ? abbreviations : names)[a.Within(0, 1, static_cast<LONG>(names.size())) - 1];
}

Date DayOf(const Value& date) { return {std::trunc(ToDouble(Convert(date, VT_DATE)))}; }
Date TimeOf(const Value& date) { return {std::abs(ToDouble(Convert(date, VT_DATE)) - DayOf(date).days)}; }
const DateTexts& Names() { return Locale::User().Dates(); }

constexpr Builtin kBuiltins[] = {
    // Texts.
    {u"Len", 1, 1, kNullIn, [](A a) { return WholeValue(std::ssize(a.Text(0))); }},
    {u"Left", 2, 2, kNullIn, [](A a) -> Value { return a.Text(0).substr(0, Length(a, 1)); }},
    {u"Right", 2, 2, kNullIn, Right},
    {u"Mid", 2, 3, kNullIn, Mid},
    {u"InStr", 2, 4, kOwnRule, InStr},
    {u"InStrRev", 2, 4, kNullIn, InStrRev},
    {u"Replace", 3, 6, kOwnRule, Replace},
    {u"Split", 1, 4, kOwnRule, Split},
    {u"Join", 1, 2, kOwnRule, Join},
    {u"StrComp", 2, 3, kNullIn, StrComp},
    {u"StrReverse", 1, 1, kOwnRule, Reversed},
    {u"Trim", 1, 1, kNullIn, [](A a) -> Value { return TrimBlanks(a.Text(0), Ends::Both); }},
    {u"LTrim", 1, 1, kNullIn, [](A a) -> Value { return TrimBlanks(a.Text(0), Ends::Left); }},
    {u"RTrim", 1, 1, kNullIn, [](A a) -> Value { return TrimBlanks(a.Text(0), Ends::Right); }},
    {u"UCase", 1, 1, kNullIn, [](A a) -> Value { return ChangeCase(a.Text(0), LetterCase::Upper); }},
    {u"LCase", 1, 1, kNullIn, [](A a) -> Value { return ChangeCase(a.Text(0), LetterCase::Lower); }},
    {u"Space", 1, 1, kOwnRule, [](A a) -> Value { return String(a.Within(0, 0, kLongestText), u' '); }},
    {u"String", 2, 2, kOwnRule, Repeated},
    {u"Chr", 1, 1, kOwnRule, Chr},
    {u"ChrW", 1, 1, kOwnRule, [](A a) -> Value { return String(1, char16_t(a.Within(0, INT16_MIN, UINT16_MAX))); }},
    {u"Asc", 1, 1, kOwnRule, Asc},
    {u"AscW", 1, 1, kOwnRule, [](A a) { return Integer(FirstUnit(a.Text(0))); }},
    // Numbers.
    {u"Abs", 1, 1, kNullIn,
     [](A a) { return a.Number(0) < 0 ? Apply(Operator::Negate, a[0]) : Apply(Operator::Subtract, a[0], Empty()); }},
    {u"Sgn", 1, 1, kOwnRule, [](A a) { return Integer((a.Number(0) > 0) - (a.Number(0) < 0)); }},
    {u"Int", 1, 1, kNullIn, Rounding<::floor>},
    {u"Fix", 1, 1, kNullIn, Rounding<::trunc>},
    {u"Round", 1, 2, kNullIn, Round},
    {u"Sqr", 1, 1, kOwnRule, Math<::sqrt>},
    {u"Exp", 1, 1, kOwnRule, Math<::exp>},
    {u"Log", 1, 1, kOwnRule, Math<::log>},
    {u"Sin", 1, 1, kOwnRule, Math<::sin>},
    {u"Cos", 1, 1, kOwnRule, Math<::cos>},
    {u"Tan", 1, 1, kOwnRule, Math<::tan>},
    {u"Atn", 1, 1, kOwnRule, Math<::atan>},
    {u"Hex", 1, 1, kNullIn, [](A a) -> Value { return Format("{:X}", Bits(a[0])); }},
    {u"Oct", 1, 1, kNullIn, [](A a) -> Value { return Format("{:o}", Bits(a[0])); }},
    {u"FormatNumber", 1, 5, kOwnRule, [](A a) { return FormatNumber(a, 1, u""); }},
    {u"FormatPercent", 1, 5, kOwnRule, [](A a) { return FormatNumber(a, 100, u"%"); }},
    // Conversions and types.
    {u"CStr", 1, 1, kOwnRule, ConvertTo<VT_BSTR>},
    {u"CBool", 1, 1, kOwnRule, ConvertTo<VT_BOOL>},
    {u"CByte", 1, 1, kOwnRule, ConvertTo<VT_UI1>},
    {u"CInt", 1, 1, kOwnRule, ConvertTo<VT_I2>},
    {u"CLng", 1, 1, kOwnRule, ConvertTo<VT_I4>},
    {u"CSng", 1, 1, kOwnRule, ConvertTo<VT_R4>},
    {u"CDbl", 1, 1, kOwnRule, ConvertTo<VT_R8>},
    {u"CCur", 1, 1, kOwnRule, ConvertTo<VT_CY>},
    {u"CDate", 1, 1, kOwnRule, ConvertTo<VT_DATE>},
    {u"IsNull", 1, 1, kOwnRule, HasType<Null>},
    {u"IsEmpty", 1, 1, kOwnRule, HasType<Empty>},
    {u"IsObject", 1, 1, kOwnRule, HasType<Object>},
    {u"IsArray", 1, 1, kOwnRule, HasType<Array>},
    {u"IsNumeric", 1, 1, kOwnRule, [](A a) -> Value { return !Is<Date>(a[0]) && TryConvert(a[0], VT_R8).has_value(); }},
    {u"IsDate", 1, 1, kOwnRule,
     [](A a) -> Value { return Is<Date>(a[0]) || (Is<String>(a[0]) && TryConvert(a[0], VT_DATE).has_value()); }},
    {u"VarType", 1, 1, kOwnRule, [](A a) { return Integer(ToHost(a[0]).vt); }},
    {u"TypeName", 1, 1, kOwnRule, TypeName},
    // Arrays.
    {u"Array", 0, SIZE_MAX, kOwnRule,
     [](A a) {
         return MakeArray({a.All().begin(), a.All().end()});
     }},
    {u"LBound", 1, 1, kOwnRule, [](A a) { return ElementsOf(a[0]), WholeValue(0); }},
    {u"UBound", 1, 1, kOwnRule, [](A a) { return WholeValue(std::ssize(ElementsOf(a[0])) - 1); }},
    // Dates.
    {u"Now", 0, 0, kOwnRule, [](A) -> Value { return LocalNow(); }},
    {u"Date", 0, 0, kOwnRule, [](A) -> Value { return DayOf(LocalNow()); }},
    {u"Time", 0, 0, kOwnRule, [](A) -> Value { return TimeOf(LocalNow()); }},
    {u"DateValue", 1, 1, kOwnRule, [](A a) -> Value { return DayOf(a[0]); }},
    {u"TimeValue", 1, 1, kOwnRule, [](A a) -> Value { return TimeOf(a[0]); }},
    {u"DateSerial", 3, 3, kOwnRule, [](A a) -> Value { return DateSerial(a.Whole(0), a.Whole(1), a.Whole(2)); }},
    {u"TimeSerial", 3, 3, kOwnRule, [](A a) -> Value { return TimeSerial(a.Whole(0), a.Whole(1), a.Whole(2)); }},
    {u"Year", 1, 1, kNullIn, DateField<&SYSTEMTIME::wYear>},
    {u"Month", 1, 1, kNullIn, DateField<&SYSTEMTIME::wMonth>},
    {u"Day", 1, 1, kNullIn, DateField<&SYSTEMTIME::wDay>},
    {u"Hour", 1, 1, kNullIn, DateField<&SYSTEMTIME::wHour>},
    {u"Minute", 1, 1, kNullIn, DateField<&SYSTEMTIME::wMinute>},
    {u"Second", 1, 1, kNullIn, DateField<&SYSTEMTIME::wSecond>},
    {u"Weekday", 1, 2, kNullIn,
     [](A a) { return Integer((FieldsOf(a[0]).wDayOfWeek + 8 - a.Within(1, 1, 7, 1)) % 7 + 1); }},
    {u"MonthName", 1, 2, kOwnRule, [](A a) { return NameOf(a, Names().monthNames, Names().abbreviatedMonthNames); }},
    {u"WeekdayName", 1, 2, kOwnRule, [](A a) { return NameOf(a, Names().dayNames, Names().abbreviatedDayNames); }},
    {u"DateAdd", 3, 3, kOwnRule, DateAdd},
    {u"DateDiff", 3, 3, kOwnRule, DateDiff},
};

}  // namespace

std::span<const Builtin> Builtins() noexcept { return kBuiltins; }

std::vector<std::pair<StringView, Value>> BuiltinConstants() {
    constexpr std::pair<StringView, StringView> kTexts[] = {{u"vbNewLine", u"\r\n"}, {u"vbCrLf", u"\r\n"},
                                                            {u"vbCr", u"\r"},        {u"vbLf", u"\n"},
                                                            {u"vbTab", u"\t"},       {u"vbNullString", u""}};
    constexpr std::pair<StringView, SHORT> kNumbers[] = {{u"vbTrue", -1},
                                                         {u"vbFalse", 0},
                                                         {u"vbUseDefault", -2},
                                                         {u"vbBinaryCompare", 0},
                                                         {u"vbTextCompare", 1},
                                                         {u"vbEmpty", VT_EMPTY},
                                                         {u"vbNull", VT_NULL},
                                                         {u"vbInteger", VT_I2},
                                                         {u"vbLong", VT_I4},
                                                         {u"vbDouble", VT_R8},
                                                         {u"vbDate", VT_DATE},
                                                         {u"vbString", VT_BSTR},
                                                         {u"vbObject", VT_DISPATCH},
                                                         {u"vbBoolean", VT_BOOL},
                                                         {u"vbArray", VT_ARRAY},
                                                         {u"vbSunday", 1},
                                                         {u"vbMonday", 2},
                                                         {u"vbTuesday", 3},
                                                         {u"vbWednesday", 4},
                                                         {u"vbThursday", 5},
                                                         {u"vbFriday", 6},
                                                         {u"vbSaturday", 7}};
    std::vector<std::pair<StringView, Value>> constants(std::begin(kNumbers), std::end(kNumbers));
    for (const auto& [name, text] : kTexts) constants.emplace_back(name, String(text));
    return constants;
}

}  // namespace vemo::vbscript
