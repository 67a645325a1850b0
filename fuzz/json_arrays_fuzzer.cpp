// Each typed array read from JSON. The first byte chooses the array's type, the rest is the array's text.
#include "json_forms.h"

namespace vemo::fuzz {
namespace {

constexpr const char16_t* kTypes[] = {
    u"ArrayOfDouble",
    u"ArrayOfInt",
    u"ArrayOfLong",
    u"ArrayOfString",
    u"ArrayOfVarString",
    u"ArrayOfAnyType",
    u"ArrayOfPropertySet",
    u"ArrayOfPropertySetProperty",
    u"ArrayOfJobMessage",
    u"ArrayOfTimeZoneInfo",
    u"ArrayOfDynamicTimeZoneRule",
};

/// The array read from the member "a" of the text, and its own JSON text; nothing when either step fails.
std::optional<BString> ReadAndWritten(StringView text, BSTR type) {
    const auto json = JsonObjectOf(text);
    if (!json) return std::nullopt;
    ComPtr<IUnknown> array;
    if (FAILED(json->GetSerializedArray(nullptr, u"a"_bstr, type, array.put(), nullptr)) || !array) return std::nullopt;
    const auto form = Query<IJSONArraySerialize>(array);
    Expect(form != nullptr);
    const auto written = Create<IJSONObjectEx>(CLSID_JSONObject);
    if (FAILED(written->AddSerializedArray(nullptr, u"a"_bstr, form.get()))) return std::nullopt;
    return TextOf(*written);
}

}  // namespace

void Try(std::string_view input) {
    if (input.empty()) return;
    const BString type(kTypes[static_cast<unsigned char>(input[0]) % std::size(kTypes)]);
    const auto text = ReadAndWritten(u"{\"a\":" + ToUtf16(input.substr(1)) + u"}", type);
    if (!text) return;
    // What an array writes of itself reads back to an array that writes the same values.
    const auto rewritten = ReadAndWritten(text->view(), type);
    Expect(rewritten && AreSame(*rewritten, *text));
}

}  // namespace vemo::fuzz
