/*
 * Feeds VBScript source to the engine and compares the outcome, value or error, as text. Tables
 * hold the cases for expressions and for whole statements, and both go through one helper that
 * runs the source and then reads the global `r`. A value appears as its type code, a colon and its
 * text, with arrays in brackets; an error appears as line, column and message, both counted from
 * zero.
 */
#include "scripting.h"
#include "support/faults.h"

namespace vemo::test {
namespace {

/// Runs statements that leave their result in `r`.
std::string ResultOf(const String& statements) {
    // The function hands out the global `r` that the statements assign. It is called as "result"
    // because names are blind to case. When the statements fail, the error text takes the place of
    // the value.
    const Script script(u"VBScript", u"Function Result: Result = r: End Function");
    return SUCCEEDED(script.engine->put_Expression(BString(statements))) ? script.Call(u"result") : script.LastError();
}

// Type codes: 1 Null, 2 Integer, 3 Long, 5 Double, 7 Date, 8 String, 11 Boolean.
TEST(VBScript, EvaluatesExpressions) {
    // A Thursday and leap day, at 13:00. The date cases rest on it: Weekday gives 5, a year later
    // is 28 February 2025, and 1 March is one day away.
    const ScopedClock clock(std::chrono::sys_days(std::chrono::year(2024) / 2 / 29) + std::chrono::hours(13));
    // The first case shows precedence: the power binds tighter than the minus before it, so 7 -
    // (-(2 ^ 2)) gives 11. Results widen when they must: 32767 + 1 becomes a Long and 2147483647 +
    // 1 a Double, while &HFFFF is the Integer -1. Round takes a half to the even neighbour, so 2.5
    // gives 2.
    const std::pair<StringView, const char*> cases[] = {
        {u"1 + 2 * 3 - -2 ^ 2", "5:11"},
        {u"Array(32767 + 1, 2147483647 + 1, 7 \\ 2, -7 Mod 3, 7 / 2, &HFFFF, .5e1)",
         "[3:32768 5:2147483648 2:3 2:-1 5:3.5 2:-1 5:5]"},
        {u"Array(\"1\" + \"2\", \"1\" + 2, 1 & 2 & Null & True, Empty + 1, Null + 1)", "[8:12 5:3 8:12True 2:1 1:]"},
        {u"Array(\"10\" < \"9\", \"10\" < 9, \"x\" = 0, Empty = \"\", Null = Null)", "[11:-1 11:0 11:0 11:-1 1:]"},
        {u"Array(Not 1 = 2 And True, 6 And 3, Not 0, Null And False, Null Or False, True Imp False)",
         "[11:-1 2:2 2:-1 11:0 1: 11:0]"},
        {u"Left(\"Zürich\", 2) & Right(\"ab\", 5) & Mid(\"abcd\", 2, 2) & UCase(Trim(\" ü \")) & \"\"\"\" & Chr(65)",
         "8:ZüabbcÜ\"A"},
        {u"Array(Len(123), InStr(\"abab\", \"b\"), InStr(3, \"aBaB\", \"b\", vbTextCompare), InStrRev(\"abab\", "
         u"\"a\"), Len(Null))",
         "[3:3 3:2 3:4 3:3 1:]"},
        {u"Replace(\"a-b-c\", \"-\", \"+\", 1, 1) & Join(Split(\"x, y\", \", \"), \"/\") & UBound(Split(\"\"))",
         "8:a+b-cx/y-1"},
        {u"Array(Round(2.5), Round(1.256, 2), Int(-1.5), Fix(-1.5), Abs(-3), Sqr(16), CLng(\"3.5\"), Hex(-1))",
         "[5:2 5:1.26 5:-2 5:-1 2:3 5:4 3:4 8:FFFF]"},
        {u"Array(FormatNumber(-1234567.675), FormatNumber(-0.001), FormatNumber(-.5, 1, 0, -1), FormatPercent(.125, "
         u"0))",
         "[8:-1,234,567.68 8:0.00 8:(.5) 8:13%]"},
        {u"Array(IsNumeric(\"1e3\"), IsNumeric(\"x\"), IsDate(\"2020-02-30\"), TypeName(Nothing), VarType(1.5))",
         "[11:-1 11:0 11:0 8:Nothing 2:5]"},
        {u"Array(Year(Now), Hour(Now), Weekday(Date), MonthName(2, True), #3/1/2024# - Date)",
         "[2:2024 2:13 2:5 8:Feb 5:1]"},
        {u"Array(DateAdd(\"yyyy\", 1, Date), DateSerial(2024, 14, 0), DateDiff(\"d\", Now, Date + 1))",
         "[7:2/28/2025 7:1/31/2025 3:1]"},
        {u"FormatNumber(-1234.5, , , True, False) & Replace(\"aA\", \"a\", \"b\", , , 1)", "8:(1234.50)bb"},
        {u"Chr(149) & Chr(159) & Chr(176) & Asc(\"€\")", "8:•Ÿ°128"},
        {u"Replace(Space(1e4), \" \", Space(1e8))", "0:0: Out of string space"},
        {u"DateAdd(\"yyyy\", -2024, Date)", "0:0: Invalid procedure call or argument"},
        {u"1 \\ 0", "0:0: Division by zero"},
        {u"\"a\" * 2", "0:0: Type mismatch"},
        {u"CInt(40000)", "0:0: Overflow"},
        {u"CStr(Null)", "0:0: Invalid use of Null"},
        {u"Mid(\"a\", 0)", "0:0: Invalid procedure call or argument"},
        {u"Left(\"a\")", "0:0: Wrong number of arguments"},
        {u"Array(1)(1)", "0:0: Subscript out of range"},
        {u"CreateObject(\"x\")", "0:0: Sub or Function not defined: 'CreateObject'"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(ResultOf(u"r = " + String(expression)), expected) << ToUtf8(expression);
}

TEST(VBScript, RunsStatements) {
    // In the first case the loop visits 10, 7, 4 and 1 and leaves `i` at -2, one step past the
    // end. In the case with Up, the first call raises `r` to 2, the parentheses of the second pass
    // a copy, and the third raises it to 3, while the ByVal `s` stays 5: "35". In "1:2", the
    // faulty name stands on the second line after two blanks.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"For i = 10 To 1 Step -3 ' down\n R = r & _\n i: Next: r = r & i", "8:10741-2"},
        {u"Dim a(2): a(1) = 5: b = a: b(1) = 6: ReDim Preserve a(3): For Each x In a: r = r & \"<\" & x: Next",
         "8:<<5<<"},
        {u"Do: r = r + 1: Loop Until r >= 3\nDo While r < 5: r = r + 1: Loop\nWhile r < 6: r = r + 1: Wend", "2:6"},
        {u"Do: For i = 1 To 9: If i = 3 Then Exit Do\nr = i: Next: Loop", "2:2"},
        {u"If Null Then\nr = 1\nElseIf 2 > 1 Then\nr = 2\nElse\nr = 3\nEnd If", "2:2"},
        {u"If False Then r = 1: r = 2 Else r = 3: r = r + 1", "2:4"},
        {u"Select Case \"b\"\nCase \"a\", \"b\": r = 1\nCase Else: r = 2\nEnd Select", "2:1"},
        {u"Sub Up(a, ByVal b): a = a + 1: b = 0: End Sub\nr = 1: s = 5: Up r, s: Up (r), s: Call Up(r, s): r = r & s",
         "8:35"},
        {u"r = Fact(10)\nFunction Fact([n])\nFact = 1\nIf n < 2 Then Exit Function\nFact = n * Fact(n - 1)\nEnd "
         u"Function",
         "3:3628800"},
        {u"Sub Local: Dim r: r = 9: t = 1: End Sub\nr = 1: Local: r = r & t", "8:1"},
        {u"Function Label([Class], [End], [Null]): Label = [class] & [End] & [Null]: End Function\nr = Label(1, 2, 3)",
         "8:123"},
        {u"Const k = 2\n  k = 3", "1:2: Illegal assignment: 'k'"},
        {u"Set r = 1", "0:0: Object required"},
        {u"If 0 Then\nElseIf 1 / 0 Then\nEnd If", "1:7: Division by zero"},
        {u"r = 1\r\nr = \"open", "1:4: Unterminated string constant"},
        {u"For i = 1 To 2\nr = 1", "1:5: Expected 'Next'"},
        {u"Exit For", "0:5: Invalid 'exit' statement"},
        {u"Class Thing\nEnd Class", "0:0: Expected identifier"},
        {u"Do: r = Array(r): Loop", "0:4: Arrays are nested too deeply"},
    };
    for (const auto& [statements, expected] : cases) EXPECT_EQ(ResultOf(statements), expected) << ToUtf8(statements);

    // An expression of 200,000 additions must end in a script error and not exhaust the stack of
    // the process.
    String chain = u"r = 0";
    for (int i = 0; i < 200'000; ++i) chain += u"+1";
    EXPECT_EQ(ResultOf(chain), "0:0: Out of stack space");
}

TEST(VBScript, ShowsASingleByItsOwnDigits) {
    const Script script(u"VBScript", u"Function Label(depth): Label = depth & \" m\": End Function");
    // Widened to a Double, 12.3f would read 12.3000001907349; the text must come from the digits
    // of the Single.
    EXPECT_EQ(script.Call(u"Label", Variant(12.3f)), "8:12.3 m");
}

}  // namespace
}  // namespace vemo::test
