/*
 * Parses, compares and rewrites URLs with the help of libcurl. The comparisons go through
 * ParseUrl, which reduces a URL to its origin and path, so query and fragment play no part in
 * them. WithParameter and WithoutParameter work on the text instead and keep the spelling of what
 * they leave in, except for the fragment, which they drop.
 */
#include "platform/http/url.h"

#include <curl/curl.h>

#include <ranges>

#include "platform/crypto/c_owner.h"
#include "platform/crypto/crypto.h"
#include "platform/text/text.h"

namespace vemo::http {
namespace {

std::string PartOf(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OUT_OF_MEMORY) throw std::bad_alloc();
    const COwner<char, curl_free> owner(text);
    return text ? text : "";
}

std::string Unescaped(std::string_view text) {
    // For a length of 0, curl_easy_unescape would measure the text itself, and a view need not end
    // in a NUL.
    if (text.empty()) return {};
    int size = 0;
    const COwner<char, curl_free> plain(curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &size));
    if (!plain) throw std::bad_alloc();
    return {plain.get(), static_cast<std::size_t>(size)};
}

/// The path with a final "/", as a base covers it.
String BasePath(std::string path) {
    if (!path.ends_with('/')) path += '/';
    return ToUtf16(path);
}

std::string_view WithoutFragment(std::string_view url) noexcept { return url.substr(0, url.find('#')); }

}  // namespace

std::optional<Url> ParseUrl(const std::string& text) {
    const COwner<CURLU, curl_url_cleanup> url(curl_url());
    if (!url) throw std::bad_alloc();
    // Escaping comes first because the parser refuses spaces, and a NUL would cut the text short
    // at c_str(). Without a scheme the URL is refused, as no flag lets libcurl guess one.
    if (curl_url_set(url.get(), CURLUPART_URL, EscapeForSending(text).c_str(), 0) != CURLUE_OK) return std::nullopt;
    std::string host = PartOf(url.get(), CURLUPART_HOST);
    for (char& c : host) c = static_cast<char>(ToLower(static_cast<BYTE>(c)));
    return Url{{PartOf(url.get(), CURLUPART_SCHEME), std::move(host), PartOf(url.get(), CURLUPART_PORT)},
               PartOf(url.get(), CURLUPART_PATH)};
}

bool UrlMatches(const std::string& url, const std::string& base) {
    const auto inner = ParseUrl(url);
    const auto outer = ParseUrl(base);
    if (!inner || !outer || inner->origin != outer->origin) return false;
    // Both sides end in "/", so the base "/a" covers "/a" and "/a/b" but not "/ab". Case is
    // ignored.
    return StartsWithNoCase(ToUtf16(inner->path + '/'), BasePath(outer->path));
}

bool IsSameUrlBase(const std::string& one, const std::string& other) {
    const auto first = ParseUrl(one);
    const auto second = ParseUrl(other);
    // Two texts that are no URLs are the same only when they are equal to the letter; one of each
    // kind never is.
    if (!first || !second) return !first && !second && one == other;
    return first->origin == second->origin && EqualsNoCase(BasePath(first->path), BasePath(second->path));
}

bool IsSameOrigin(const std::string& url, const std::string& own) {
    const auto asked = ParseUrl(url);
    const auto known = ParseUrl(own);
    return asked && known && asked->origin == known->origin;
}

std::optional<std::chrono::sys_seconds> ParseDate(const std::string& text) noexcept {
    const std::time_t time = curl_getdate(text.c_str(), nullptr);
    if (time == -1) return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::seconds(time));
}

std::string WithParameter(std::string_view url, std::string_view parameter) {
    std::string result(WithoutFragment(url));
    const std::size_t mark = result.find('?');
    if (mark != result.size() - 1) result += mark == result.npos ? '?' : '&';
    return result.append(parameter);
}

std::string WithoutParameter(std::string_view url, std::string_view parameter) {
    url = WithoutFragment(url);
    const std::size_t mark = url.find('?');
    std::string result(url.substr(0, mark));
    if (mark == url.npos) return result;
    const std::string unwanted = Unescaped(parameter);
    for (const auto range : std::views::split(url.substr(mark + 1), '&')) {
        const std::string_view other(range.begin(), range.end());
        // Compared unescaped, so "%6B=v" also goes when "k=v" is unwanted, as does each repeat.
        // While the result is still as long as `mark`, no parameter has been kept: the first one
        // gets "?", and without any the "?" goes too.
        if (Unescaped(other) != unwanted) result.append(result.size() == mark ? "?" : "&").append(other);
    }
    return result;
}

std::string EscapeForSending(std::string_view url) {
    const std::size_t path = url.find_first_of("/?", url.find("://") + 3);
    std::string escaped;
    escaped.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const BYTE byte = url[i];
        // Spaces and bytes beyond ASCII are escaped only from the path or query on, which leaves
        // the host as it is. "%" stays, so "/a%20b" is not escaped twice.
        if (byte == 0 || (i >= path && (byte == ' ' || byte >= 0x80))) {
            escaped += '%' + crypto::ToHex(url.substr(i, 1));
        } else {
            escaped += url[i];
        }
    }
    return escaped;
}

}  // namespace vemo::http
