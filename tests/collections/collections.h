// What the tests of the collections share.
#pragma once

#include "support/faults.h"
#include "support/testing.h"
#include "support/values.h"
#include "vemo/collections.h"

namespace vemo::test {

// `type` says what the array holds and T what it is built from. The two differ for VT_BSTR, which
// Strings() fills from plain char16_t pointers, nullptr among them.
template <class T>
Variant ArrayOf(VARTYPE type, std::initializer_list<T> elements) {
    Variant array;
    Require(MakeArray(type, elements.begin(), elements.size(), &array));
    return array;
}

inline Variant Strings(std::initializer_list<const char16_t*> texts) { return ArrayOf(VT_BSTR, texts); }

// A plain VARIANT in a pair owns nothing, so its text or object has to live until this call
// returns, as temporaries in the call do.
inline ComPtr<IPropertySet2> SetOf(std::initializer_list<std::pair<const char16_t*, VARIANT>> pairs) {
    auto set = Create<IPropertySet2>(CLSID_PropertySet);
    for (const auto& [name, value] : pairs) Require(set->SetProperty(BString(name), value));
    return set;
}

inline Variant Property(const auto& set, StringView name) {
    return Get(set, &IPropertySet::GetProperty, BString(name).get());
}

// Elements are added from left to right, so their order in the call is their index.
template <class I>
ComPtr<I> Filled(REFCLSID clsid, const auto&... elements) {
    auto array = Create<I>(clsid);
    (Require(array->Add(elements)), ...);
    return array;
}

}  // namespace vemo::test
