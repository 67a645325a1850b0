// Each value class read from JSON. The first byte chooses the type that a text without one gets, the rest is the text.
#include "json_forms.h"

namespace vemo::fuzz {
namespace {

constexpr const char16_t* kTypes[] = {
    u"PropertySet",  u"PropertySetProperty", u"UID",           u"XMLPersistedObject", u"Time",
    u"TimeInstant",  u"TimeExtent",          u"TimeReference", u"TimestampOffset",    u"TimeZoneInfo",
    u"TimeZoneRule", u"LocaleInfo",          u"NumericFormat", u"JobMessage",
};

/// The object's JSON text, or nothing when it cannot write itself.
std::optional<BString> Written(IUnknown& object) {
    const auto form = Query<IJSONObjectSerialize>(&object);
    const auto json = Create<IJSONObject>(CLSID_JSONObject);
    if (!form || FAILED(form->ToJSON(nullptr, json.get()))) return std::nullopt;
    return TextOf(*json);
}

}  // namespace

void Try(std::string_view input) {
    if (input.empty()) return;
    const auto json = JsonObjectOf(ToUtf16(input.substr(1)));
    if (!json) return;
    json->AddString(u"type"_bstr, BString(kTypes[static_cast<unsigned char>(input[0]) % std::size(kTypes)]));
    ComPtr<IUnknown> object;
    if (FAILED(json->GetSerializedObject(nullptr, u""_bstr, object.put(), nullptr)) || !object) return;

    // What an object writes of itself reads back to an object that writes the same values.
    const auto text = Written(*object);
    if (!text) return;
    const auto again = JsonObjectOf(text->view());
    Expect(again != nullptr);
    ComPtr<IUnknown> copy;
    Expect(again->GetSerializedObject(nullptr, u""_bstr, copy.put(), nullptr) == S_OK && copy);
    const auto rewritten = Written(*copy);
    Expect(rewritten && AreSame(*rewritten, *text));
}

}  // namespace vemo::fuzz
