// What an object writes of itself as XML and as JSON.
#pragma once

#include "support/testing.h"
#include "vemo/json.h"
#include "vemo/xml.h"

namespace vemo::test {

inline std::string XmlOf(const auto& object) {
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    return ToUtf8(Get(serializer, &IXMLSerializer::SaveToString, As<IUnknown>(object).get(), nullptr, nullptr));
}

inline std::string JsonOf(const auto& object) {
    const auto json = Create<IJSONObject>(CLSID_JSONObject);
    Require(As<IJSONObjectSerialize>(object)->ToJSON(nullptr, json.get()));
    return ToUtf8(Get(json, &IJSONObject::ToJSONString, nullptr));
}

}  // namespace vemo::test
