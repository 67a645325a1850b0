// URL escaping both ways: the input is taken as text to encode and as text to decode.
#include "fuzzing.h"
#include "vemo/transport.h"

namespace vemo::fuzz {

void Try(std::string_view input) {
    static const auto coder = Query<IHttpUtility>(Create<IUnknown>(CLSID_MessageConnection));
    const BString text(ToUtf16(input));

    // Whatever is encoded decodes back unchanged, and holds nothing but unreserved characters and escapes.
    BString encoded;
    BString decoded;
    if (SUCCEEDED(coder->UrlEncode(text, encoded.put()))) {
        for (const char16_t c : encoded.view()) Expect(c < 0x80 && c > u' ' && c != u'&' && c != u'=' && c != u'+');
        Expect(coder->UrlDecode(encoded, decoded.put()) == S_OK && decoded.view() == text.view());
    }

    // What decodes, encodes to a text that decodes to the same.
    if (coder->UrlDecode(text, decoded.put()) != S_OK) return;
    BString again;
    Expect(coder->UrlEncode(decoded, encoded.put()) == S_OK);
    Expect(coder->UrlDecode(encoded, again.put()) == S_OK && again.view() == decoded.view());
}

}  // namespace vemo::fuzz
