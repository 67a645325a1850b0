#include "transport/http/header_lines.h"

#include "platform/automation/ole_date.h"
#include "platform/http/url.h"
#include "platform/system/seams.h"
#include "vemo/collections.h"

namespace vemo {
namespace {

constexpr StringView kSecretHeaders[] = {u"Authorization", u"Proxy-Authorization", u"Cookie", u"Set-Cookie",
                                         u"SiteKey",       u"SiteSecret"};

/// Takes the text before the next separator off the front.
StringView TakeField(StringView& text, char16_t separator) noexcept {
    const StringView field = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(field.size() + 1, text.size()));
    return field;
}

std::optional<LONG> MaxAgeOf(StringView directives) noexcept {
    constexpr StringView kName = u"max-age=";
    while (!directives.empty()) {
        const StringView directive = Trim(TakeField(directives, u','));
        if (StartsWithNoCase(directive, kName)) return std::max(AsLong(directive.substr(kName.size())), 0);
    }
    return std::nullopt;
}

}  // namespace

bool IsSecretHeader(StringView name) noexcept {
    return std::ranges::any_of(kSecretHeaders, [&](StringView secret) { return EqualsNoCase(name, secret); });
}

std::optional<StringView> CheckHeaderLine(StringView line) noexcept {
    if (line.ends_with(u"\r\n")) line.remove_suffix(2);
    if (line.find_first_of(StringView(u"\r\n\0", 3)) != line.npos) return std::nullopt;
    return line;
}

StringView FindHeader(StringView block, StringView name) noexcept {
    while (!block.empty()) {
        const StringView line = TakeField(block, u'\n');
        if (EqualsNoCase(HeaderName(line), name)) return HeaderValue(line);
    }
    return {};
}

DATE ExtractExpiryDateTime(StringView block, LONG& maxAge) {
    using namespace std::chrono;
    const auto age = MaxAgeOf(FindHeader(block, u"Cache-Control"));
    maxAge = age.value_or(-1);
    if (age) return TimePointToDate(floor<milliseconds>(Now()) + seconds(*age));
    const auto expires = http::ParseDate(ToUtf8(FindHeader(block, u"Expires")));
    return expires ? TimePointToDate(*expires) : 0;
}

HRESULT GetHeaderLines(IHttpRequest& request, std::vector<BString>& lines) {
    ComPtr<IHttpHeaders> headers;
    ComPtr<IStringArray> array;
    LONG count = 0;
    RETURN_IF_FAILED(request.get_Headers(headers.put()));
    if (headers) RETURN_IF_FAILED(headers->get_HeaderLines(array.put()));
    if (array) RETURN_IF_FAILED(array->get_Count(&count));
    for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(array->get_Element(i, lines.emplace_back().put()));
    return S_OK;
}

}  // namespace vemo
