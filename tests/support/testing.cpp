/*
 * Makes and reads back the values, arrays, streams and files that tests work on, and gives them
 * worker threads and class factories. Helpers that answer an HRESULT leave the verdict on the
 * tested call to the caller, who may expect a failure, while set-up steps go through Require and
 * throw. Saving and loading meet in ObjectStreamOn, which lays an object stream over a memory
 * stream, so that SavedBytes and LoadBytes run an object's own persistence on plain bytes.
 */
#include "support/testing.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "vemo/platform/error_info.h"
#include "vemo/server.h"

namespace vemo {

void PrintTo(const GUID& guid, std::ostream* out) { *out << ToUtf8(GuidText(guid)); }

namespace test {
namespace {

class FunctionFactory final : public Implements<IClassFactory> {
public:
    explicit FunctionFactory(std::function<ComPtr<IUnknown>()> make) : m_make(std::move(make)) {}

    // The function may throw, but this method is noexcept, so the try block around the whole body
    // turns an exception into a result code.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override try {
        if (outer) return CLASS_E_NOAGGREGATION;
        const ComPtr<IUnknown> object = m_make();
        return object ? object->QueryInterface(iid, out) : E_FAIL;
    }
    CATCH_RETURN
    HRESULT LockServer(BOOL) noexcept override { return S_OK; }

private:
    std::function<ComPtr<IUnknown>()> m_make;
};

}  // namespace

String TakeErrorDescription() {
    ComPtr<IErrorInfo> error;
    // GetErrorInfo answers S_FALSE, which is also a success code, when there is nothing to take;
    // hence the comparison with S_OK.
    return GetErrorInfo(0, error.put()) == S_OK ? Get(error, &IErrorInfo::GetDescription) : String();
}

std::string Hex(std::string_view bytes) {
    const auto* first = reinterpret_cast<const BYTE*>(bytes.data());
    return fmt::format("{:02X}", fmt::join(first, first + bytes.size(), " "));
}

// Digits are paired after the white space is gone, so "01 0 0" gives two bytes. A single digit
// left at the end becomes a byte of its own.
std::string FromHex(std::string_view text) {
    std::string digits(text);
    std::erase_if(digits, IsAsciiSpace);
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

// Only a read of 0 bytes ends the loop, so a stream may answer with short reads before its end.
std::string RestOf(IStream& stream) {
    std::string bytes;
    char chunk[4096];
    ULONG read = 0;
    do {
        Require(stream.Read(chunk, sizeof chunk, &read));
        bytes.append(chunk, read);
    } while (read > 0);
    return bytes;
}

HRESULT WriteValue(IStream& stream, const VARIANT& value) noexcept {
    ComPtr<IVariantStream> values;
    RETURN_IF_FAILED(CreateInstanceAs(values, CLSID_VariantStreamIO));
    RETURN_IF_FAILED(Query<IVariantStreamIO>(values)->putref_Stream(&stream));
    return values->Write(value);
}

HRESULT ReadValue(IStream& stream, Variant& value) noexcept {
    ComPtr<IVariantStream> values;
    RETURN_IF_FAILED(CreateInstanceAs(values, CLSID_VariantStreamIO));
    RETURN_IF_FAILED(Query<IVariantStreamIO>(values)->putref_Stream(&stream));
    Variant read;
    RETURN_IF_FAILED(values->Read(&read));
    // Assigned only after a successful read, so a failure leaves the caller's value as it was.
    value = std::move(read);
    return S_OK;
}

HRESULT MakeArray(VARTYPE type, const void* elements, std::size_t count, VARIANT* out) {
    // Owns the array until the detach below, so an early return frees it with the elements copied
    // so far.
    Variant made(VT_ARRAY | type, SafeArrayCreateVector(type, 0, static_cast<ULONG>(count)));
    if (!made.parray) return E_OUTOFMEMORY;
    const ULONG size = made.parray->cbElements;
    const auto* source = static_cast<const BYTE*>(elements);
    auto* target = static_cast<BYTE*>(made.parray->pvData);
    for (std::size_t i = 0; source && i < count; ++i, source += size, target += size) {
        if (type == VT_VARIANT) {
            RETURN_IF_FAILED(VariantCopy(reinterpret_cast<VARIANT*>(target), reinterpret_cast<const VARIANT*>(source)));
            continue;
        }
        if (type == VT_BSTR) {
            const auto* text = *reinterpret_cast<const char16_t* const*>(source);
            BSTR& copy = *reinterpret_cast<BSTR*>(target);
            copy = SysAllocString(text);
            // A null text stays a null BSTR; only a null copy of a real text means that memory ran
            // out.
            if (text && !copy) return E_OUTOFMEMORY;
            continue;
        }
        // Any other element goes through a value of its type, so that an object is counted.
        VARIANT borrowed{};
        borrowed.vt = type;
        std::memcpy(&borrowed.llVal, source, size);
        VARIANT copy{};
        RETURN_IF_FAILED(VariantCopy(&copy, &borrowed));
        // Moves the copy's bytes, and with them its ownership, into the array. So neither local
        // may be cleared: one is only borrowed and the other now belongs to the array.
        std::memcpy(target, &copy.llVal, size);
    }
    *out = made.detach();
    return S_OK;
}

ComPtr<IObjectStream> ObjectStreamOn(const ComPtr<IMemoryBlobStream>& memory, vemoTalvikVersion version) {
    auto objects = Create<IObjectStream>(CLSID_ObjectStream);
    Require(objects->putref_Stream(memory.get()));
    Require(As<IDocumentVersion>(objects)->put_DocumentVersion(version));
    return objects;
}

std::string SavedBytes(IUnknown* object, vemoTalvikVersion version) {
    const auto memory = StreamOf();
    Require(As<IPersistStream>(object)->Save(ObjectStreamOn(memory, version).get(), false));
    // Copied, because the view that BytesOf gives ends with the memory stream.
    return std::string(BytesOf(*memory));
}

HRESULT LoadBytes(IUnknown* object, std::string_view bytes) {
    return As<IPersistStream>(object)->Load(ObjectStreamOn(StreamOf(bytes)).get());
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ostringstream bytes;
    // A file that cannot be opened reads as an empty text, just as an empty file does.
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

std::string RunCommand(const std::string& command) {
    FILE* pipe = popen(("cd '" + ScratchPath() + "' && " + command).c_str(), "re");
    Require(pipe ? S_OK : E_FAIL);
    std::string output;
    char chunk[4096];
    while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, read);
    EXPECT_EQ(pclose(pipe), 0) << command << '\n' << output;
    return output;
}

// A failed registration throws out of the constructor, so the destructor does not run and nothing
// is revoked.
ScopedClass::ScopedClass(REFCLSID clsid, std::function<ComPtr<IUnknown>()> make) {
    Require(
        CoRegisterClassObject(clsid, Make<FunctionFactory>(std::move(make)).get(), CLSCTX_INPROC_SERVER, 0, &m_cookie));
}

void RunOnThreads(int count, const std::function<void(int)>& work) {
    // Declared before the threads, because the jthread destructors join in this function's closing
    // brace and the latch must outlive them. It holds each thread until all have started.
    std::latch start(count);
    std::vector<std::jthread> threads;
    for (int index = 0; index < count; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            // An exception that left the thread would end the process; here it becomes a test
            // failure and the line below still runs.
            EXPECT_NO_THROW(work(index));
            DllCanUnloadNow();
        });
    }
}

}  // namespace test
}  // namespace vemo
