#include "messages/http/url_encoding.h"

namespace vemo {

String UrlEncodeValue(StringView text) {
    constexpr StringView kHexDigits = u"0123456789ABCDEF";
    String encoded;
    encoded.reserve(text.size());
    for (const BYTE byte : ToUtf8(text)) {
        if (IsAsciiLetter(byte) || IsDigit(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += byte;
        } else {
            encoded += {u'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        }
    }
    return encoded;
}

}  // namespace vemo
