// What every test needs. Each test runs with a private $VEMO_HOME and scratch folder, the "C" locale and UTC, and
// fails when it leaves an object of the library alive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hubkit/stream_io.h"
#include "vemo/platform/implements.h"

/// Compare result codes, and print them in hexadecimal.
#define EXPECT_RESULT(call, expected) EXPECT_PRED_FORMAT2(::vemo::test::IsResult, call, expected)
#define ASSERT_RESULT(call, expected) ASSERT_PRED_FORMAT2(::vemo::test::IsResult, call, expected)
#define EXPECT_OK(call) EXPECT_RESULT(call, ::vemo::S_OK)
#define ASSERT_OK(call) ASSERT_RESULT(call, ::vemo::S_OK)

namespace vemo {

void PrintTo(const GUID& guid, std::ostream* out);

namespace test {

testing::AssertionResult IsResult(const char* call, const char* name, HRESULT actual, HRESULT expected);

/// Ends the test, by an exception, unless the call succeeded. For set-up code outside the test's own body.
void Require(HRESULT result);

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> object;
    Require(CreateInstanceAs(object, clsid));
    return object;
}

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

/// A memory stream at the start of a copy of the bytes.
ComPtr<IMemoryBlobStream> StreamOf(std::string_view bytes = {});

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
