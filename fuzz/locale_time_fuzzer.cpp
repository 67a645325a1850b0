// The reader of time texts in the pictures of the locale. The first byte chooses the picture, the rest is the text.
#include "fuzzing.h"
#include "vemo/time.h"

namespace vemo::fuzz {

void Try(std::string_view input) {
    if (input.empty()) return;
    const auto format = LocaleTimeStringFormat{static_cast<unsigned char>(input[0]) % 6};
    const BString text(ToUtf16(input.substr(1)));
    const auto time = Create<ITime>(CLSID_Time);
    if (time->SetFromLocaleTimeString(format, text) != S_OK) return;

    // What a text set survives the XML text, and the locale's own text of it reads again.
    BString xml;
    const auto copy = Create<ITime>(CLSID_Time);
    LONG order = 1;
    Expect(time->QueryXMLTimeString(nullptr, xml.put()) == S_OK && copy->SetFromXMLTimeString(xml, nullptr) == S_OK);
    Expect(time->Compare(copy.get(), &order) == S_OK && order == 0);
    BString written;
    Expect(time->QueryLocaleTimeString(format, written.put()) == S_OK);
    const auto again = Create<ITime>(CLSID_Time);
    Expect(again->SetFromLocaleTimeString(format, written) == S_OK);
    BString rewritten;
    Expect(again->QueryLocaleTimeString(format, rewritten.put()) == S_OK && rewritten.view() == written.view());
}

}  // namespace vemo::fuzz
