/*
 * Moves scale and number settings to and from "key=value" texts. Reading looks up each key by
 * itself, so entries may come in any order, and a key that is absent leaves its setting alone.
 * ApplyScaleSettings first cuts out the template and then searches what remains. Writing a scale
 * text leaves out the keys of the other formats, so applying it to a second object does not carry
 * every setting over.
 */
#include "formats/scale_settings.h"

#include <optional>

#include "formats/plain_number.h"
#include "hubkit/format.h"

namespace vemo {
namespace {

constexpr auto npos = StringView::npos;

// The "=" must follow the key at once. The value runs to the next comma, ">" or the end and keeps
// its spaces, which matter in separators.
std::optional<StringView> ValueOf(StringView text, StringView key) noexcept {
    const std::size_t at = FindWholeWord(text, key);
    if (at == npos || !text.substr(at + key.size()).starts_with(u'=')) return std::nullopt;
    text.remove_prefix(at + key.size() + 1);
    return text.substr(0, text.find_first_of(u",>"));
}

template <class T>
T Parse(StringView value) {
    // Text is kept as it is. A flag is set only by the word "true" in lower case, so "True" and
    // "1" clear it. Enumerations are cast from a number without a range test.
    if constexpr (std::is_same_v<T, String>)
        return String(value);
    else if constexpr (std::is_same_v<T, double>)
        return AsDouble(value);
    else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
        return ToVariantBool(FindWholeWord(value, u"true") != npos);
    else
        return static_cast<T>(AsLong(value));
}

template <class T>
void Apply(StringView text, StringView key, T& field) {
    // An absent key must not reset the field, since callers apply partial texts over existing
    // settings.
    if (const auto value = ValueOf(text, key)) field = Parse<T>(*value);
}

/// A value that the setter refuses changes nothing.
template <class T>
void Apply(StringView text, StringView key, INumericFormat& number, HRESULT (INumericFormat::*put)(T) noexcept) {
    if (const auto value = ValueOf(text, key)) (number.*put)(Parse<T>(*value));
}

/// Reads the template and answers the text without it, since its tags have keys and commas of their own.
String TakePattern(StringView text, String& pattern) {
    constexpr StringView kKey = u"cf";
    const std::size_t key = FindWholeWord(text, kKey);
    StringView rest = key == npos ? StringView() : TrimLeft(text.substr(key + kKey.size()));
    if (!rest.starts_with(u'=')) return String(text);
    rest = TrimLeft(rest.substr(1));
    // Commas within tags must not end the template, so the search for its end starts behind the
    // last ">". Without a ">", npos + 1 wraps to 0 and the first comma ends it.
    const std::size_t afterTags = rest.rfind(u'>') + 1;
    pattern = rest.substr(0, rest.find(u',', afterTags));
    // From "format=2, cf=<SCL format=1, mu=5>, cap=true" this leaves "format=2, , cap=true". The
    // empty entry does no harm, as keys are found by name. The pattern must be set before this
    // line, which uses its length.
    return String(text.substr(0, key)).append(rest.substr(pattern.size()));
}

// Negative zero compares equal to 0 and is replaced, so no sign is written for it. Whole numbers
// ask for no decimals, others for six.
String NumberText(double value) { return FixedText(value == 0 ? 0 : value, IsWholeNumber(value) ? 0 : 6); }

/// A flag as a `bool`, anything else as a number.
template <class T>
auto Current(INumericFormat& number, HRESULT (INumericFormat::*get)(T*) noexcept) noexcept {
    // The getter's result is not looked at; one that fails without writing leaves zero or false.
    T value{};
    (number.*get)(&value);
    // VARIANT_TRUE is -1, so a flag must become a bool to be written as the "true" that Parse
    // looks for.
    return std::conditional_t<std::is_same_v<T, VARIANT_BOOL>, bool, LONG>(value);
}

}  // namespace

std::size_t FindWholeWord(StringView text, StringView word) noexcept {
    const auto inWord = [&](std::size_t i) {
        return i < text.size() && (IsAsciiLetter(text[i]) || IsDigit(text[i]) || text[i] == u'_');
    };
    // In "puv=1, pu=2" the search for "pu" rejects position 0, where "v" follows, and finds 7. In
    // the same way "rev" does not match within "autorev", nor "dp" within "dpt".
    std::size_t at = text.find(word);
    while (at != npos && ((at > 0 && inWord(at - 1)) || inWord(at + word.size()))) at = text.find(word, at + 1);
    return at;
}

void ApplyScaleSettings(StringView text, ScaleSettings& settings, INumericFormat* number) {
    // From here on the lookups use entries, not text, or a tag's "format" or "mu" could be taken
    // for the setting.
    const String entries = TakePattern(text, settings.pattern);
    Apply(entries, u"format", settings.format);
    Apply(entries, u"sep", settings.separator);
    Apply(entries, u"puv", settings.pageValue);
    Apply(entries, u"pu", settings.pageUnits);
    Apply(entries, u"equals", settings.equals);
    Apply(entries, u"mu", settings.mapUnits);
    Apply(entries, u"cap", settings.capitalize);
    Apply(entries, u"abbr", settings.abbreviate);
    Apply(entries, u"rev", settings.reverse);
    Apply(entries, u"autorev", settings.autoReverse);
    Apply(entries, u"dpt", settings.threshold);
    if (!number) return;
    Apply(entries, u"dp", *number, &INumericFormat::put_RoundingValue);
    Apply(entries, u"ts", *number, &INumericFormat::put_UseSeparator);
}

// Only the current format's keys, and values as they are, with no escaping of "," or ">": hosts compare these
// texts with those that they stored before.
String ScaleFormatSettingsString(const ScaleSettings& settings, INumericFormat* number) {
    // Shared by the verbal and custom formats, the two that write unit names.
    const String names = Format("cap={}, abbr={}, ", settings.capitalize != 0, settings.abbreviate != 0);
    String text = Format("format={}, ", LONG{settings.format});
    if (settings.format == vemoScaleAbsolute) {
        text += u"sep=" + settings.separator + u", ";
    } else if (settings.format == vemoScaleVerbal) {
        text += Format("puv={}, pu={}, equals={}, mu={}, {}", NumberText(settings.pageValue), LONG{settings.pageUnits},
                       settings.equals, LONG{settings.mapUnits}, names);
    } else if (settings.format == vemoScaleCustom) {
        text += u"cf=" + settings.pattern + u", " + names;
    }
    // Written for every format, and without a closing comma: the number's keys bring their own in
    // front.
    text += Format("rev={}, autorev={}, dpt={}", settings.reverse != 0, settings.autoReverse != 0,
                   NumberText(settings.threshold));
    if (!number) return text;
    return text + Format(", dp={}, ts={}", Current(*number, &INumericFormat::get_RoundingValue),
                         Current(*number, &INumericFormat::get_UseSeparator));
}

// Each entry goes to its own setter, so one that is refused does not stop those after it. Here
// "sep" is the grouping flag, while in the scale text it is the separator itself, so the two texts
// cannot be joined.
void ApplyNumberSettings(StringView text, INumericFormat& number) {
    Apply(text, u"option", number, &INumericFormat::put_RoundingOption);
    Apply(text, u"value", number, &INumericFormat::put_RoundingValue);
    Apply(text, u"align", number, &INumericFormat::put_AlignmentOption);
    Apply(text, u"width", number, &INumericFormat::put_AlignmentWidth);
    Apply(text, u"sep", number, &INumericFormat::put_UseSeparator);
    Apply(text, u"zeroPad", number, &INumericFormat::put_ZeroPad);
    Apply(text, u"showPlus", number, &INumericFormat::put_ShowPlusSign);
}

// Ends in ", ": hosts append keys of their own to it.
String NumberFormatSettingsString(INumericFormat& number) {
    using I = INumericFormat;
    // The keys must match those in ApplyNumberSettings, or a saved value is passed over on
    // reading.
    return Format("option={}, value={}, align={}, width={}, sep={}, zeroPad={}, showPlus={}, ",
                  Current(number, &I::get_RoundingOption), Current(number, &I::get_RoundingValue),
                  Current(number, &I::get_AlignmentOption), Current(number, &I::get_AlignmentWidth),
                  Current(number, &I::get_UseSeparator), Current(number, &I::get_ZeroPad),
                  Current(number, &I::get_ShowPlusSign));
}

}  // namespace vemo
