// Small values that the tests of several areas make and compare.
#pragma once

#include "support/testing.h"
#include "vemo/collections.h"

namespace vemo::test {

inline BString Text(std::string_view utf8) { return BString(ToUtf16(utf8)); }

inline ComPtr<IUID> Uid(REFGUID guid) {
    auto uid = Create<IUID>(CLSID_UID);
    Require(As<IUIDAdmin>(uid)->SetGUID(&guid, 0));
    return uid;
}

inline ComPtr<IPropertySet> SetOf(BSTR name, const Variant& value) {
    auto set = Create<IPropertySet>(CLSID_PropertySet);
    Require(set->SetProperty(name, value));
    return set;
}

inline bool AreEqual(const auto& a, const auto& b) {
    return Get(a, &IClone::IsEqual, As<IClone>(b).get()) == VARIANT_TRUE;
}

/// A value's type and content in a form that can be compared and printed.
inline std::string Stored(const VARIANT& value) {
    const auto stream = StreamOf();
    Require(WriteValue(*stream, value));
    return Hex(BytesOf(*stream));
}

/// What a read of a `T` answers and the value it gave, `Variant(type, value)`, in a form that can be compared.
template <class T, class Read>
std::string AnswerOf(VARTYPE type, Read read) {
    T value{};
    const HRESULT result = read(&value);
    const Variant held(type, value);  // Takes over an array.
    return Hex(std::string_view(reinterpret_cast<const char*>(&result), sizeof result)) + " " +
           (SUCCEEDED(result) ? Stored(held) : "");
}

}  // namespace vemo::test
