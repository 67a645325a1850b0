#include "time/fixed_forms.h"

namespace vemo {
namespace {

constexpr std::array kAfterYear{&LooseFields::month, &LooseFields::day, &LooseFields::hour, &LooseFields::minute,
                                &LooseFields::second};
constexpr std::size_t kYearWidth = 4;

enum class Fraction { None, Trimmed, Milliseconds };

struct Layout {
    StringView separators;  ///< One before each field after the year; none in the packed forms.
    std::size_t fieldsAfterYear;
    Fraction fraction;
    bool endsWithZ = false;
};

Layout LayoutOf(TimeStringFormat format) noexcept {
    // A family begins with its longest form, and each later one has a field less.
    const auto inFamily = [&](TimeStringFormat first, StringView separators) {
        const std::size_t place = format - first;
        return place == 0 ? Layout{separators, kAfterYear.size(), Fraction::Trimmed}
                          : Layout{separators, kAfterYear.size() + 1 - place, Fraction::None};
    };
    if (format < vemoTimeDashedFraction) return inFamily(vemoTimeSlashedFraction, u"// ::");
    if (format < vemoTimePackedFraction) return inFamily(vemoTimeDashedFraction, u"-- ::");
    if (format < vemoTimeIsoFractionZ) return inFamily(vemoTimePackedFraction, u"");
    if (format == vemoTimeIsoFraction || format == vemoTimeIsoSecond) return inFamily(vemoTimeIsoFraction, u"--T::");
    return {u"--T::", kAfterYear.size(), format == vemoTimeIsoFractionZ ? Fraction::Trimmed : Fraction::Milliseconds,
            true};
}

}  // namespace

ShortText WriteFixedText(const _WKSDateTime& time, TimeStringFormat format) noexcept {
    const Layout layout = LayoutOf(format);
    const LooseFields fields = LooseFields::Of(time);
    ShortText text;
    text.AddNumber(time.year, kYearWidth);
    for (std::size_t i = 0; i < layout.fieldsAfterYear; ++i) {
        if (!layout.separators.empty()) text.Add(layout.separators[i]);
        text.AddNumber(fields.*kAfterYear[i], 2);
    }
    if (layout.fraction == Fraction::Trimmed) text.AddFraction(time.nanosecond);
    if (layout.fraction == Fraction::Milliseconds)
        text.Add(u'.').AddNumber(time.nanosecond / kNanosecondsPerMillisecond, 3);
    if (layout.endsWithZ) text.Add(u'Z');
    return text;
}

LooseFields ReadFixedText(StringView text, TimeStringFormat format) noexcept {
    const Layout layout = LayoutOf(format);
    LooseFields fields{.year = AsLong(text.substr(0, kYearWidth))};
    std::size_t position = kYearWidth;
    for (std::size_t i = 0; i < layout.fieldsAfterYear; ++i, position += 2) {
        // The separator is skipped, not checked: hosts read texts whose writers chose their own.
        if (!layout.separators.empty()) ++position;
        fields.*kAfterYear[i] = AsLong(TextFrom(text, position).substr(0, 2));
    }
    if (layout.fraction != Fraction::None)
        fields.nanosecond = FractionToNanoseconds(LeadingDigits(TextFrom(text, position + 1).substr(0, 9)));
    return fields;
}

LONGLONG WriteTimeNumber(const _WKSDateTime& time, TimeNumberFormat format) noexcept {
    const LooseFields fields = LooseFields::Of(time);
    LONGLONG number = fields.year;
    for (int i = 0; i < vemoTimeNumberYear - format; ++i) number = number * 100 + fields.*kAfterYear[i];
    return number;
}

LooseFields ReadTimeNumber(LONGLONG number, TimeNumberFormat format) noexcept {
    LooseFields fields;
    for (int i = vemoTimeNumberYear - format; i-- > 0; number /= 100) fields.*kAfterYear[i] = number % 100;
    fields.year = number;
    return fields;
}

}  // namespace vemo
