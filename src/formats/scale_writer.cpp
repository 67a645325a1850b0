/*
 * Appends a scale to a text as a ratio, as two lengths with unit names, or through a template.
 * WriteScale picks the way from the settings, and each number then passes through
 * ScaleWriter::Number, which lends the number format a rounding of 0 where decimals are unwanted
 * and then sets its digits back. The number format is thus changed during the call and must not be
 * used elsewhere meanwhile. A failure can leave part of the text written, so callers should use
 * the text only on success.
 */
#include "formats/scale_writer.h"

#include <optional>

#include "formats/numeric_text.h"
#include "formats/plain_number.h"
#include "formats/units.h"
#include "platform/nls/product_locale.h"
#include "vemo/platform/bstring.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {
namespace {

constexpr auto npos = StringView::npos;

/// The value of an attribute in a tag that is in lower case and has lost its ">".
std::optional<StringView> Attribute(StringView tag, StringView name) noexcept {
    // The name is searched in lower case, so the tag must be lowered first. One character behind
    // the name is dropped as the "="; spaces around it are allowed, so "mu = feet" gives "feet".
    const std::size_t at = FindWholeWord(tag, name);
    if (at == npos) return std::nullopt;
    StringView rest = TrimLeft(tag.substr(at + name.size()));
    // Removing a prefix from an empty view would be undefined.
    rest.remove_prefix(rest.empty() ? 0 : 1);
    return Trim(rest.substr(0, rest.find(u',')));
}

class ScaleWriter {
public:
    ScaleWriter(const ScaleSettings& settings, INumberFormat& number, String& text)
        : m_settings(settings), m_number(number), m_text(text) {}

    HRESULT Absolute(double scale) {
        // With automatic reverse and ":" as separator, 0.5 is written as "2:1" instead of "1:0.5".
        // The test for more than 0 keeps 1 / scale from dividing by zero.
        const bool enlarged = m_settings.autoReverse && scale > 0 && scale < 1;
        const bool reversed = enlarged || m_settings.reverse;
        if (!reversed) m_text += u'1' + m_settings.separator;
        RETURN_IF_FAILED(Number(enlarged ? 1 / scale : scale));
        if (reversed) m_text += m_settings.separator + u'1';
        return S_OK;
    }

    /// Reversed, the ground comes first and each side names its unit first, "feet 2,000 = inch 1": hosts' stored
    /// legends read so, and `StringToScale` takes them back.
    HRESULT Verbal(double scale) {
        const bool rightToLeft = VEMOLocale::IsRightToLeft();
        // Right-to-left text keeps the page first in memory and leaves the visible order to the
        // mark. ReadScale knows the mark and then does not turn the words round.
        if (rightToLeft) m_text += m_settings.reverse ? kLeftToRightOverride : kRightToLeftOverride;
        const bool reversed = m_settings.reverse && !rightToLeft;
        const Length page{m_settings.pageValue, m_settings.pageUnits};
        const Length ground{MapValue(scale, m_settings), m_settings.mapUnits};
        RETURN_IF_FAILED(Side(reversed ? ground : page, reversed));
        m_text += m_settings.equals;
        return Side(reversed ? page : ground, reversed);
    }

    HRESULT Custom(double scale) {
        StringView rest = m_settings.pattern;
        while (true) {
            const std::size_t start = rest.find(u"<SCL");
            // When no tag is left, start is npos and this search gives npos too, so one test
            // covers both a missing tag and one that is never closed. The rest is then copied as
            // it stands.
            const std::size_t end = rest.find(u'>', start);
            if (end == npos) break;
            m_text += rest.substr(0, start);
            // "<SCL" itself must be in capitals, but what follows may be in either case, since the
            // tag is lowered here.
            RETURN_IF_FAILED(Tag(MakeLower(rest.substr(start, end - start)), scale));
            rest.remove_prefix(end + 1);
        }
        m_text += rest;
        return S_OK;
    }

private:
    struct Length {
        double value;
        vemoUnits units;
    };

    HRESULT Side(Length length, bool nameFirst) {
        // The plural depends on the value before rounding: anything but exactly 1 asks for it.
        const String name = m_settings.abbreviate ? AsAbbreviatedString(length.units, m_settings.capitalize)
                                                  : AsString(length.units, m_settings.capitalize, length.value != 1);
        if (nameFirst) m_text += name + u' ';
        RETURN_IF_FAILED(Number(length.value));
        if (!nameFirst) m_text += u' ' + name;
        return S_OK;
    }

    HRESULT Tag(StringView tag, double scale) {
        const auto format = Attribute(tag, u"format");
        if (format == u"0") return Number(scale);
        const auto mapUnits = Attribute(tag, u"mu");
        // A tag of another format, or one without map units, writes nothing and does not fail the
        // template.
        if (format != u"1" || !mapUnits) return S_OK;
        const auto pageUnits = Attribute(tag, u"pu");
        const vemoUnits from = pageUnits ? UnitParser::Parse(*pageUnits).units : m_settings.pageUnits;
        // A missing "puv" means 1, not the page value of the settings, whereas a missing "pu" does
        // take the settings' page units. At 24,000, "pu=inches, mu=feet" gives 2,000.
        const double pageValue = AsDouble(Attribute(tag, u"puv").value_or(u"1"));
        return Number(ConvertUnits(pageValue * scale, from, UnitParser::Parse(*mapUnits).units));
    }

    /// Whole numbers, and those from the threshold on, get no decimals.
    HRESULT Number(double value) {
        // Each tag of a damaged template may be padded to the greatest width.
        if (std::ssize(m_text) > kLongestNumberText) return E_OUTOFMEMORY;
        // With a threshold of 100, 62.5 is written with the format's own rounding, while 62 and
        // 250.4 get no decimals.
        const bool asItIs = value < m_settings.threshold && !IsWholeNumber(value);
        const auto numeric = asItIs ? nullptr : Query<INumericFormat>(&m_number);
        LONG digits = 0;
        if (numeric) {
            RETURN_IF_FAILED(numeric->get_RoundingValue(&digits));
            RETURN_IF_FAILED(numeric->put_RoundingValue(0));
        }
        BString written;
        const HRESULT result = m_number.ValueToString(value, written.put());
        // Runs before the result is tested, so that a failed conversion does not leave the format
        // at 0 decimals. The digits are brought into the range from 0 to kMostRoundingDigits on
        // the way back.
        if (numeric) numeric->put_RoundingValue(std::clamp(digits, 0, kMostRoundingDigits));
        RETURN_IF_FAILED(result);
        m_text += written.view();
        return S_OK;
    }

    const ScaleSettings& m_settings;
    INumberFormat& m_number;
    String& m_text;
};

}  // namespace

// Used for both the verbal text and CalcMapUnitValue, so the two agree.
double MapValue(double scale, const ScaleSettings& settings) noexcept {
    return ConvertUnits(scale * settings.pageValue, settings.pageUnits, settings.mapUnits);
}

HRESULT WriteScale(double scale, const ScaleSettings& settings, INumberFormat& number, String& text) {
    ScaleWriter writer(settings, number, text);
    if (settings.format == vemoScaleAbsolute) return writer.Absolute(scale);
    if (settings.format == vemoScaleVerbal) return writer.Verbal(scale);
    // Load takes the format from the stream untested, so an unknown value can arrive here and must
    // fail.
    return settings.format == vemoScaleCustom ? writer.Custom(scale) : E_FAIL;
}

}  // namespace vemo
