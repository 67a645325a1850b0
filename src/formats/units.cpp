/*
 * Converts lengths between units, names the units and recognizes their names in text. All three
 * work from one constant table, so a unit added there is known to each of them. Conversion and
 * naming look a unit up by its code, while the parser tries the names in turn.
 */
#include "formats/units.h"

namespace vemo {
namespace {

struct Unit {
    vemoUnits code;
    /// In ninths of a micrometre, which makes every size whole: 63,360 inches come out as exactly one mile.
    long double size;
    StringView singular;
    StringView plural;
    StringView abbreviation;
};

// 25,400 micrometres times 9. A point is 1/72 of this, exactly 3175, which whole micrometres could
// not express.
constexpr long double kInch = 228'600;
constexpr long double kMeter = 9'000'000;
constexpr StringView kUnknownName = u"unknown units";

// Codes must be unique, since Find stops at the first match, and no name may be empty, since Name
// changes its first character.
constexpr Unit kUnits[] = {
    {vemoInches, kInch, u"inch", u"inches", u"in"},
    {vemoPoints, kInch / 72, u"point", u"points", u"pt"},
    {vemoFeet, kInch * 12, u"foot", u"feet", u"ft"},
    {vemoYards, kInch * 36, u"yard", u"yards", u"yd"},
    {vemoMiles, kInch * 63'360, u"mile", u"miles", u"mi"},
    {vemoNauticalMiles, kMeter * 1852, u"nautical mile", u"nautical miles", u"nmi"},
    {vemoMillimeters, kMeter / 1000, u"millimeter", u"millimeters", u"mm"},
    {vemoCentimeters, kMeter / 100, u"centimeter", u"centimeters", u"cm"},
    {vemoMeters, kMeter, u"meter", u"meters", u"m"},
    {vemoKilometers, kMeter * 1000, u"kilometer", u"kilometers", u"km"},
};

const Unit* Find(vemoUnits code) noexcept {
    const Unit* found = std::ranges::find(kUnits, code, &Unit::code);
    return found == std::end(kUnits) ? nullptr : found;
}

String Name(vemoUnits code, StringView Unit::*form, bool capitalized) {
    const Unit* unit = Find(code);
    // An unknown code yields the same words for all three forms, "Unknown units" when capitalized.
    String name(unit ? unit->*form : kUnknownName);
    if (capitalized) name.front() = ToUpper(name.front());
    return name;
}

}  // namespace

double ConvertUnits(double length, vemoUnits from, vemoUnits to) noexcept {
    const Unit* source = Find(from);
    const Unit* target = Find(to);
    // Equal units return the length itself, free of rounding. Otherwise it is multiplied first: 72
    // points are 72 * 3175 / 228,600 = 1 inch.
    return source && target && source != target ? static_cast<double>(length * source->size / target->size) : length;
}

String AsString(vemoUnits units, bool capitalized, bool plural) {
    return Name(units, plural ? &Unit::plural : &Unit::singular, capitalized);
}

String AsAbbreviatedString(vemoUnits units, bool capitalized) { return Name(units, &Unit::abbreviation, capitalized); }

UnitParser::Match UnitParser::Parse(StringView text) noexcept {
    for (const Unit& unit : kUnits) {
        for (const StringView name : {unit.singular, unit.plural, unit.abbreviation}) {
            // The size test also keeps the index inside the text. For "miles/h" the name "mile" is
            // refused because an s follows, and "miles" then matches with length 5.
            const bool endsWord = text.size() <= name.size() || !IsAsciiLetter(text[name.size()]);
            if (endsWord && StartsWithNoCase(text, name)) return {unit.code, name.size()};
        }
    }
    // No match, as for empty text or leading blanks: unknown units and length 0.
    return {};
}

}  // namespace vemo
