// A property set read from JSON, with the values that it holds read by their own types or handed to the converter.
// The first byte chooses the options, the rest is the text.
#include "json_forms.h"

namespace vemo::fuzz {
namespace {

/// The set's JSON text, or nothing when it cannot be read or written.
std::optional<BString> ReadAndWritten(StringView text, IPropertySet* options) {
    const auto json = JsonObjectOf(text);
    if (!json) return std::nullopt;
    const auto set = Create<IJSONObjectSerialize>(CLSID_PropertySet);
    if (FAILED(set->FromJSON(options, json.get()))) return std::nullopt;
    const auto written = Create<IJSONObject>(CLSID_JSONObject);
    if (FAILED(set->ToJSON(options, written.get()))) return std::nullopt;
    return TextOf(*written);
}

}  // namespace

void Try(std::string_view input) {
    if (input.empty()) return;
    const auto options = Create<IPropertySet>(CLSID_PropertySet);
    if (input[0] & 1) Expect(options->SetProperty(u"UnknownAsJSONObject"_bstr, Variant(true)) == S_OK);
    IPropertySet* const chosen = input[0] & 2 ? options.get() : nullptr;
    const auto text = ReadAndWritten(ToUtf16(input.substr(1)), chosen);
    if (!text) return;
    // What a set writes of itself reads back to a set that writes the same values.
    const auto rewritten = ReadAndWritten(text->view(), chosen);
    Expect(rewritten && AreSame(*rewritten, *text));
}

}  // namespace vemo::fuzz
