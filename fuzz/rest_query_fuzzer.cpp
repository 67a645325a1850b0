// The query text of REST parameters. The input's lines are names and values in turn.
#include "fuzzing.h"
#include "vemo/collections.h"
#include "vemo/messages.h"
#include "vemo/transport.h"

namespace vemo::fuzz {
namespace {

// Keeps empty pieces: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece. The
// pieces are views, so the text must outlive them.
std::vector<StringView> Split(StringView text, char16_t separator) {
    std::vector<StringView> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        if (end == text.size()) return pieces;
        start = end + 1;
    }
}

}  // namespace

void Try(std::string_view input) {
    static const auto coder = Query<IHttpUtility>(Create<IUnknown>(CLSID_MessageConnection));
    const String text = ToUtf16(input);
    const auto parameters = Create<IRESTParameters>(CLSID_RESTParameters);
    const auto lines = Split(text, u'\n');
    // A last line without a partner is left out: of three lines only the first two make a
    // parameter.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i].starts_with(u"#")) {
            // A leading '#' asks for a number, the length of the next line, so "#n" and "abc"
            // store 3. The '#' stays in the name.
            parameters->AddLong(BString(lines[i]), static_cast<LONG>(lines[i + 1].size()));
        } else {
            parameters->AddString(BString(lines[i]), BString(lines[i + 1]));
        }
    }
    const auto [query, result] = Query<ICPPRESTParametersHelper>(parameters)->BuildQueryString();
    if (FAILED(result)) return;

    // Each pair of the text decodes to a name of the parameters and the text of its value.
    ComPtr<IPropertySet> store;
    // The expected pairs come from the store and not from the lines, since a name may repeat or an
    // addition may be refused.
    Expect(Query<IRESTParametersImpl>(parameters)->get_Properties(store.put()) == S_OK);
    LONG count = 0;
    Expect(store->get_Count(&count) == S_OK);
    // Handled apart, because Split would turn an empty query into one empty pair.
    if (query.empty()) {
        Expect(count == 0);
        return;
    }
    const auto pairs = Split(query, u'&');
    Expect(std::ssize(pairs) == count);
    for (const StringView pair : pairs) {
        const auto parts = Split(pair, u'=');
        // A bare '=' within a name or a value would give a third part, so it has to be encoded.
        Expect(parts.size() == 2);
        BString name;
        BString value;
        Expect(coder->UrlDecode(BString(parts[0]), name.put()) == S_OK);
        Expect(coder->UrlDecode(BString(parts[1]), value.put()) == S_OK);
        Variant stored;
        Expect(store->GetProperty(name, &stored) == S_OK);
        if (stored.vt == VT_BSTR) Expect(View(stored.bstrVal) == value.view());
        if (stored.vt == VT_I4) Expect(value.view() == ToUtf16(std::to_string(stored.lVal)));
    }
}

}  // namespace vemo::fuzz
