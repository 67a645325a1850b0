// Reading the value classes from their JSON forms, for the JSON targets.
#pragma once

#include "fuzzing.h"
#include "vemo/collections.h"
#include "vemo/json.h"

namespace vemo::fuzz {

inline ComPtr<IJSONObjectEx> JsonObjectOf(StringView text) {
    auto json = Create<IJSONObjectEx>(CLSID_JSONObject);
    return SUCCEEDED(json->ParseString(BString(text))) ? json : nullptr;
}

inline BString TextOf(IJSONObject& json) {
    BString text;
    Expect(json.ToJSONString(nullptr, text.put()) == S_OK);
    return text;
}

}  // namespace vemo::fuzz
