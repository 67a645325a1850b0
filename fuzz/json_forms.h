// JSON texts and the value classes read from them, for the JSON targets.
#pragma once

#include "fuzzing.h"
#include "vemo/collections.h"
#include "vemo/json.h"

namespace vemo::fuzz {

inline bool AreSame(const VARIANT& one, const VARIANT& other) {
    if (one.vt != other.vt) return false;
    if (one.vt == VT_BSTR) return View(one.bstrVal) == View(other.bstrVal);
    return one.vt == VT_EMPTY || one.vt == VT_NULL || one.llVal == other.llVal;  // Doubles by their bits.
}

/// Whether two texts have the same tokens and values. Their texts may differ where a number keeps its decimals.
inline bool AreSame(BSTR one, BSTR other) {
    const auto first = Create<IJSONReader>(CLSID_JSONReader);
    const auto second = Create<IJSONReader>(CLSID_JSONReader);
    HRESULT result = first->ReadFromString(one);
    if (result != second->ReadFromString(other)) return false;
    while (result == S_OK) {
        LONG type = 0;
        LONG otherType = 0;
        first->get_TokenType(&type);
        second->get_TokenType(&otherType);
        if (type != otherType) return false;
        if (type >= vemoJSONString && type <= vemoJSONNull) {
            Variant value;
            Variant otherValue;
            result = first->ReadValue(&value);
            if (result != second->ReadValue(&otherValue) || !AreSame(value, otherValue)) return false;
        } else {
            result = first->Read();
            if (result != second->Read()) return false;
        }
    }
    return result == S_FALSE;
}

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
