/*
 * Parses the input as a block of HTTP headers, then checks that each line held afterwards splits
 * into a name and carries no further header.
 */
#include "fuzzing.h"
#include "vemo/collections.h"
#include "vemo/messages.h"

void vemo::fuzz::Try(std::string_view input) {
    const auto headers = Create<IHttpHeaders>(CLSID_HttpHeaders);
    Query<IHttpHeadersImpl>(headers)->ParseHeaderBlock(BString(ToUtf16(input)));

    ComPtr<IStringArray> lines;
    Expect(SUCCEEDED(headers->get_HeaderLines(lines.put())));
    BString line;
    // The first index that get_Element refuses ends the loop.
    for (LONG i = 0; SUCCEEDED(lines->get_Element(i, line.put())); ++i) {
        BString name;
        Expect(SUCCEEDED(headers->SplitHeader(line, name.put(), nullptr)));
        // No second header hides behind a line break.
        Expect(line.view().find(u':', line.view().find_first_of(u"\r\n")) == StringView::npos);
    }
}
