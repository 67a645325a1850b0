#include "json/reader/token_reads.h"

#include "hubkit/js_time.h"
#include "json/type_mapper.h"

namespace vemo::json {
namespace {

using Form = ParsedNumber::Form;

/// For a token that is no number: only a string with something in it can be parsed.
template <class Parse>
HRESULT ParseContent(Tokenizer& tokens, Parse parse) {
    if (tokens.Type() != vemoJSONString) return E_UNEXPECTED;
    const StringView content = tokens.Content();
    return content.empty() ? E_FAIL : parse(content);
}

template <class T>
HRESULT MapContent(Tokenizer& tokens, HRESULT (IXMLTypeMapper::*parse)(BSTR, T*) noexcept, T& value) {
    return ParseContent(tokens, [&](StringView text) {
        T parsed{};
        RETURN_IF_FAILED(CallTypeMapper(parse, BString(text).get(), &parsed));
        return Store(value, parsed);
    });
}

template <class T>
T TruncateSaturating(double value) noexcept {
    using Limits = std::numeric_limits<T>;
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    return value <= static_cast<double>(Limits::min()) ? Limits::min() : static_cast<T>(value);
}

}  // namespace

HRESULT TokenAs(Tokenizer& tokens, BString& value) {
    if (!tokens.IsScalar()) return E_UNEXPECTED;
    const StringView text = tokens.Type() == vemoJSONString ? tokens.Content() : tokens.Text();
    // Hosts test the BSTR for null to find an empty string, as they always could.
    value = text.empty() ? BString() : BString(text);
    return S_OK;
}

HRESULT TokenAs(Tokenizer& tokens, LONG& value) {
    if (tokens.Type() != vemoJSONNumber) return MapContent(tokens, &IXMLTypeMapper::StringToInteger, value);
    const ParsedNumber& number = tokens.Number();
    if (number.form == Form::NotANumber) return Store(value, INT32_MIN);
    const bool fits = number.value > INT32_MIN - 1.0 && number.value < INT32_MAX + 1.0;
    return fits ? Store(value, static_cast<LONG>(number.value)) : DISP_E_OVERFLOW;
}

HRESULT TokenAs(Tokenizer& tokens, LONGLONG& value) {
    // The leading digits of a string, 0 for none: hosts read ids that older writers quoted, some with letters.
    if (tokens.Type() != vemoJSONNumber)
        return ParseContent(tokens, [&](StringView text) { return Store(value, AsInt64(text)); });
    const ParsedNumber& number = tokens.Number();
    switch (number.form) {
        case Form::NotANumber: return Store(value, INT64_MAX);
        case Form::Exponent: return Store(value, TruncateSaturating<LONGLONG>(number.value));
        default: return Store(value, AsInt64(tokens.Text()));
    }
}

HRESULT TokenAs(Tokenizer& tokens, ULONGLONG& value) {
    if (tokens.Type() != vemoJSONNumber)
        return ParseContent(tokens, [&](StringView text) { return Store(value, AsUInt64(text)); });
    const ParsedNumber& number = tokens.Number();
    if (number.form == Form::NotANumber) return Store(value, UINT64_MAX);
    if (number.value <= -1) return DISP_E_OVERFLOW;
    if (number.form == Form::Exponent) return Store(value, TruncateSaturating<ULONGLONG>(number.value));
    bool overflow = false;
    const ULONGLONG digits = AsUInt64(tokens.Text(), &overflow);
    return overflow ? DISP_E_OVERFLOW : Store(value, digits);
}

HRESULT TokenAs(Tokenizer& tokens, double& value) {
    if (tokens.Type() == vemoJSONNumber || tokens.Type() == vemoJSONNull) return Store(value, tokens.Number().value);
    return MapContent(tokens, &IXMLTypeMapper::StringToDouble, value);
}

HRESULT TokenAs(Tokenizer& tokens, VARIANT_BOOL& value) {
    if (tokens.Type() == vemoJSONNumber || tokens.Type() == vemoJSONBoolean)
        return CopyOut(tokens.Number().value != 0, &value);
    return ParseContent(tokens, [&](StringView text) {
        const bool isTrue = EqualsNoCase(text, u"true");
        return isTrue || EqualsNoCase(text, u"false") ? CopyOut(isTrue, &value) : E_FAIL;
    });
}

HRESULT TokenAsDate(Tokenizer& tokens, DATE& value) {
    if (tokens.Type() == vemoJSONNumber) return Store(value, ConvertFromJStime(tokens.Number().value));
    return MapContent(tokens, &IXMLTypeMapper::StringToDate, value);
}

}  // namespace vemo::json
