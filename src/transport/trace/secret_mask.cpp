#include "transport/trace/secret_mask.h"

#include "hubkit/format.h"
#include "transport/http/header_lines.h"

namespace vemo {
namespace {

constexpr StringView kSecretParameters[] = {u"token=", u"access_token=", u"password="};

/// Masks `text[from, to)` and answers where the mask ends.
std::size_t MaskRange(String& text, std::size_t from, std::size_t to) {
    const StringView secret = StringView(text).substr(from, to - from);
    const String mask = MaskValue(secret);
    text.replace(from, secret.size(), mask);
    return from + mask.size();
}

void MaskUserInformation(String& text) {
    // The start counts as well, because a proxy address needs no scheme.
    for (std::size_t start = 0;; start += 3) {
        const StringView authority = StringView(text).substr(start, text.find_first_of(u"/?#\r\n", start) - start);
        if (const std::size_t at = authority.rfind(u'@'); at != authority.npos) MaskRange(text, start, start + at);
        start = text.find(u"://", start);
        if (start == text.npos) return;
    }
}

void MaskParameters(String& text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (start > 0 && StringView(u"?&#; ").find(text[start - 1]) == StringView::npos) continue;
        for (const StringView name : kSecretParameters) {
            if (!StartsWithNoCase(StringView(text).substr(start), name)) continue;
            start = MaskRange(text, start + name.size(), text.find_first_of(u"&\r\n", start));
        }
    }
}

}  // namespace

String MaskValue(StringView secret) { return Format("<{} characters>", secret.size()); }

String MaskUrl(StringView text) {
    String masked(text);
    MaskUserInformation(masked);
    MaskParameters(masked);
    return masked;
}

String MaskHeaders(StringView lines) {
    String masked;
    while (!lines.empty()) {
        const StringView line = lines.substr(0, lines.find_first_of(u"\r\n"));
        const StringView name = HeaderName(line);
        if (IsSecretHeader(name)) {
            masked.append(name).append(u": ").append(MaskValue(HeaderValue(line)));
        } else {
            masked += MaskUrl(line);
        }
        const StringView lineEnd = lines.substr(line.size(), 1);
        masked += lineEnd;
        lines.remove_prefix(line.size() + lineEnd.size());
    }
    return masked;
}

}  // namespace vemo
