/*
 * Runs the input through the JSON classes as an object, as an array and as a plain sequence of
 * reader calls. The first two require that written text parses again to the same content, while
 * the last one checks no results. Each of them opens its own reader, so none starts where another
 * stopped.
 */
#include "json_forms.h"

namespace vemo::fuzz {
namespace {

ComPtr<IJSONReader4> ReaderOn(std::string_view input) {
    auto reader = Create<IJSONReader4>(CLSID_JSONReader);
    // The result is dropped, so callers learn of unreadable input only from their own calls.
    reader->ReadFromStream(StreamOf(input).get());
    return reader;
}

/// Whatever parses can be written, and what is written parses back to the same document.
template <class Container>
void RoundTrip(std::string_view input, REFCLSID clsid) {
    const auto container = Create<Container>(clsid);
    if (container->ParseJSON(ReaderOn(input).get()) != S_OK) return;
    BString text;
    Expect(container->ToJSONString(nullptr, text.put()) == S_OK);
    const auto again = Create<Container>(clsid);
    Expect(again->ParseString(text) == S_OK);
    BString rewritten;
    Expect(again->ToJSONString(nullptr, rewritten.put()) == S_OK);
    // The first written text is the reference, not the input, whose spacing or number forms may
    // differ.
    Expect(AreSame(text, rewritten));
}

/// The input's own bytes choose the calls, which go on after failures.
void Navigate(std::string_view input) {
    const auto reader = ReaderOn(input);
    // At most 256 calls are made. As a BYTE the choice is not negative, so 0xFF gives 255 % 13 =
    // 8, which is SkipArray.
    for (const BYTE choice : input.substr(0, 256)) {
        Variant value;
        BString text;
        switch (choice % 13) {
            case 0: reader->ReadValue(&value); break;
            case 1: reader->ReadString(text.put()); break;
            case 2: reader->ReadPropertyName(text.put()); break;
            case 3: reader->ReadLong(&value.lVal); break;
            case 4: reader->ReadUInt64(&value.ullVal); break;
            case 5: reader->ReadInt64(&value.llVal); break;
            case 6: reader->ReadDate(&value.date); break;
            case 7: reader->MoveToProperty(u"a"_bstr, &value.boolVal); break;
            case 8: reader->SkipArray(); break;
            case 9: reader->SetBookmark(nullptr); break;
            case 10: reader->GoToBookmark(nullptr); break;
            case 11: reader->put_NestedValueAsText(VARIANT_TRUE); break;
            default: reader->Read();
        }
    }
}

}  // namespace

void Try(std::string_view input) {
    RoundTrip<IJSONObject>(input, CLSID_JSONObject);
    RoundTrip<IJSONArray>(input, CLSID_JSONArray);
    Navigate(input);
}

}  // namespace vemo::fuzz
