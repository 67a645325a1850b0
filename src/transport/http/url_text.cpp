#include "transport/http/url_text.h"

#include <charconv>

namespace vemo {

String EscapeUrlSpaces(StringView url) {
    String escaped;
    for (std::size_t space = 0; (space = url.find(u' ')) != url.npos; url.remove_prefix(space + 1))
        escaped.append(url.substr(0, space)).append(u"%20");
    escaped += url;
    return escaped;
}

String AppendQueryToUrl(StringView url, StringView query) {
    String result(url);
    if (url.empty() || query.empty()) return result;
    if (url.back() != u'?') result += url.find(u'?', 1) == url.npos ? u'?' : u'&';
    result += query;
    return result;
}

String GetHttpsUrl(StringView url) {
    constexpr StringView kScheme = u"http://";
    constexpr StringView kUsualPort = u":80";
    if (!StartsWithNoCase(url, kScheme)) return {};
    url.remove_prefix(kScheme.size());
    StringView authority = url.substr(0, url.find_first_of(u"/?#"));
    url.remove_prefix(authority.size());
    if (authority.ends_with(kUsualPort)) authority.remove_suffix(kUsualPort.size());
    return String(u"https://").append(authority).append(url);
}

std::optional<String> UrlDecodeValue(StringView text) {
    const std::string encoded = ToUtf8(text);
    std::string bytes;
    for (const char *next = encoded.data(), *end = next + encoded.size(); next != end;) {
        BYTE byte = *next++;
        if (byte == '%') {
            if (end - next < 2 || std::from_chars(next, next + 2, byte, 16).ptr != next + 2) return std::nullopt;
            next += 2;
        }
        bytes += static_cast<char>(byte);
    }
    return ToUtf16(bytes);
}

PathSplit SplitLastPathSegment(StringView path) noexcept {
    while (path.ends_with(u'/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind(u'/');
    if (slash == path.npos) return {};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace vemo
