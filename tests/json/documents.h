/*
 * Shared helpers that build JSON containers and readers from UTF-8 text and turn containers back
 * into text. Each step goes through Require, so a test needs no checks of its own for its setup.
 */
#pragma once

#include "support/testing.h"
#include "support/values.h"
#include "vemo/collections.h"
#include "vemo/json.h"

namespace vemo::test {

// Without an argument it parses the empty text, which must succeed and leave an empty object.
inline ComPtr<IJSONObject3> ObjectFrom(std::string_view json = {}) {
    auto object = Create<IJSONObject3>(CLSID_JSONObject);
    Require(object->ParseString(Text(json)));
    return object;
}

inline ComPtr<IJSONArray2> ArrayFrom(std::string_view json = {}) {
    auto array = Create<IJSONArray2>(CLSID_JSONArray);
    Require(array->ParseString(Text(json)));
    return array;
}

inline ComPtr<IJSONReader4> ReaderOf(std::string_view json) {
    auto reader = Create<IJSONReader4>(CLSID_JSONReader);
    Require(reader->ReadFromString(Text(json)));
    return reader;
}

template <class Container>
std::string JsonOf(const Container& container, IPropertySet* options = nullptr) {
    BString text;
    Require(container->ToJSONString(options, text.put()));
    return ToUtf8(text.view());
}

// Gives the code units as raw bytes in the machine's own byte order, zeros included.
inline std::string Utf16Bytes(StringView text) { return {reinterpret_cast<const char*>(text.data()), text.size() * 2}; }

}  // namespace vemo::test
