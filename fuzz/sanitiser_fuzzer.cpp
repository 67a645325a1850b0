/*
 * Holds the sanitiser against a separate search for offending HTML, which must find nothing in
 * either form of its output.
 */
#include "../tests/messages/html_oracle.h"
#include "fuzzing.h"
#include "vemo/messages.h"

void vemo::fuzz::Try(std::string_view input) {
    const auto sanitiser = Create<IXssPrevention>(CLSID_XssPrevention);
    const BString text(ToUtf16(input));
    for (const VARIANT_BOOL repair : {VARIANT_FALSE, VARIANT_TRUE}) {
        BString result;
        Expect(SUCCEEDED(sanitiser->Sanitize(text, repair, result.put())));
        Expect(test::FindOffence(ToUtf8(result.view())).empty());
    }
    VARIANT_BOOL clean = VARIANT_FALSE;
    Expect(SUCCEEDED(sanitiser->IsClean(text, &clean)));
    // This runs one way only: IsClean may refuse a text in which the search finds nothing.
    Expect(!clean || test::FindOffence(ToUtf8(text.view())).empty());
}
