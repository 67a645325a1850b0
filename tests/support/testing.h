// What every test needs. Each test runs with a private $VEMO_HOME and scratch folder, the "C" locale and UTC, and
// fails when it leaves an object of the library alive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "platform/service.h"
#include "platform/text/text.h"
#include "support/host_calls.h"
#include "support/results.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/implements.h"
#include "vemo/platform/variant.h"
#include "vemo/streams.h"

namespace vemo {

void PrintTo(const GUID& guid, std::ostream* out);

namespace test {

/// An interface that the object must have.
template <class I, class Object>
ComPtr<I> As(const Object& object) {
    auto face = Query<I>(object);
    Require(face ? S_OK : E_NOINTERFACE);
    return face;
}

/// The value of a getter that must succeed: `Get(stream, &IBlobStream::get_Size)`. A `BSTR` comes as a `String`, an
/// interface as a `ComPtr` and a `VARIANT` as a `Variant`. Further arguments go before the out-argument.
template <class Object, class I, class... Parameters, class... Arguments>
auto Get(const Object& object, HRESULT (I::*getter)(Parameters...) noexcept, const Arguments&... arguments) {
    using Out = std::remove_pointer_t<std::tuple_element_t<sizeof...(Arguments), std::tuple<Parameters...>>>;
    const auto call = [&](Out* out) { Require((As<I>(object).get()->*getter)(arguments..., out)); };
    if constexpr (std::is_same_v<Out, BSTR>) {
        BString text;
        call(text.put());
        return String(text.view());
    } else if constexpr (std::is_pointer_v<Out>) {
        ComPtr<std::remove_pointer_t<Out>> result;
        call(result.put());
        return result;
    } else {
        std::conditional_t<std::is_same_v<Out, VARIANT>, Variant, Out> value{};
        call(&value);
        return value;
    }
}

/// Takes the description of the thread's error information; empty when there is none.
String TakeErrorDescription();

/// Bytes as "01 00 FF", and back. White space does not count.
std::string Hex(std::string_view bytes);
std::string FromHex(std::string_view text);

/// The bytes of numbers and records in the order given, as stored forms have them: `Packed(USHORT{1}, LONG{2})`.
template <class... Fields>
std::string Packed(const Fields&... fields) {
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
    return bytes;
}

/// A text in its stored form: its size in bytes, then its UTF-16 units.
inline std::string PackedText(StringView text) {
    return Packed(static_cast<ULONG>(text.size() * sizeof(char16_t))) +
           std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

/// Everything from the stream's position to its end.
std::string RestOf(IStream& stream);

/// One value in the library's stored form, as a `VariantStreamIO` on the stream writes and reads it.
HRESULT WriteValue(IStream& stream, const VARIANT& value) noexcept;
HRESULT ReadValue(IStream& stream, Variant& value) noexcept;

/// A one-dimensional array counted from 0 of copies of `count` elements of `type`, or of as many empty ones when
/// `elements` is null. Texts are given as zero-ended UTF-16, which need not be `BSTR`s. `out` is taken to be
/// uninitialised.
HRESULT MakeArray(VARTYPE type, const void* elements, std::size_t count, VARIANT* out);

/// The elements of the array that a value holds or refers to, in all its dimensions; they must have the size of `T`.
/// None when it holds no array.
template <class T>
std::span<T> ElementsOf(const VARIANT& value) {
    SAFEARRAY* const array = !(value.vt & VT_ARRAY) ? nullptr : (value.vt & VT_BYREF) ? *value.pparray : value.parray;
    if (!array) return {};
    Require(array->cbElements == sizeof(T) ? S_OK : E_INVALIDARG);
    std::size_t count = 1;
    for (USHORT dimension = 0; dimension < array->cDims; ++dimension) count *= array->rgsabound[dimension].cElements;
    return {static_cast<T*>(array->pvData), count};
}

/// An object stream over such a stream.
ComPtr<IObjectStream> ObjectStreamOn(const ComPtr<IMemoryBlobStream>& memory,
                                     vemoTalvikVersion version = vemoTalvikVersionCurrent);

/// What an object's own `Save` writes to an object stream, and what its `Load` answers for some bytes.
std::string SavedBytes(IUnknown* object, vemoTalvikVersion version = vemoTalvikVersionCurrent);
HRESULT LoadBytes(IUnknown* object, std::string_view bytes);

/// A path in the test's scratch folder.
std::string ScratchPath(std::string_view name = {});
inline BString PathText(std::string_view path) { return BString(ToUtf16(path)); }

/// `WriteFile` makes the folders above the file.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

/// Runs a shell command in the scratch folder and answers its output. A status other than 0 fails the test.
std::string RunCommand(const std::string& command);

/// Offers a class of the test to `CoCreateInstance` while it lives.
class ScopedClass {
public:
    ScopedClass(REFCLSID clsid, std::function<ComPtr<IUnknown>()> make);
    ScopedClass(const ScopedClass&) = delete;
    ~ScopedClass() { CoRevokeClassObject(m_cookie); }

private:
    DWORD m_cookie = 0;
};

/// Runs `work` on several threads at once and waits for them. Each thread drops its singletons before it ends.
void RunOnThreads(int count, const std::function<void(int index)>& work);

}  // namespace test
}  // namespace vemo
