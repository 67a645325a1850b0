#include "streams/archives/seven_zip/library.h"

#include <dlfcn.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <filesystem>

#include "hubkit/file_system.h"
#include "platform/registry/reg_key.h"

namespace vemo::vemoSevenZip {
namespace {

constexpr StringView kSystemModule = u"/usr/lib/p7zip/7z.so";

struct Product {
    StringView key;
    StringView module;  ///< Below the product's folder.
};

constexpr Product kProducts[] = {
    {u"SOFTWARE\\Vemo\\TalvikPro", u"bin/7z.so"},
    {u"SOFTWARE\\Vemo\\Brellow (64-bit)", u"bin64/7z.so"},
    {u"SOFTWARE\\Vemo\\Talvik_SXS_Server", u"framework/runtime/Talvik/bin/7z.so"},
};

constexpr LONGLONG kSecondsBefore1970 = 11'644'473'600;
constexpr ULONGLONG kTicksPerSecond = 10'000'000;
constexpr int kNanosecondsPerTick = 100;

std::vector<String> PlacesNearHost() {
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return {};
    const String family = ToUtf16((folder.parent_path().parent_path() / "Talvik").native());
    const String shared = IsDirectory(family + u"/Common Files") ? family + u"/Common Files/Talvik" : family;
    return {JoinPath(ToUtf16(folder.native()), u"7z.so"), family + u"/bin/7z.so", shared + u"/ThirdParty/bin/7z.so"};
}

/// Empty unless the key names one. References to the environment are not expanded.
String InstallFolder(HKEY root, StringView key) {
    const auto value = RegKey::Open(root, key).Read(u"InstallDir");
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ) || value->data.size() < sizeof(char16_t))
        return {};
    String text(value->data.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), value->data.data(), text.size() * sizeof(char16_t));
    return text.ends_with(u'\0') ? text.substr(0, text.find(u'\0')) : String();
}

String Locate7zLibrary() {
    for (const String& path : PlacesNearHost()) {
        if (PathExists(path)) return path;
    }
    for (const Product& product : kProducts) {
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            // A relative folder would load whatever lies in the current one.
            String path = JoinPath(InstallFolder(root, product.key), product.module);
            if (path.starts_with(u'/') && PathExists(path)) return path;
        }
    }
    return String(kSystemModule);
}

template <class Function>
bool Bind(void* module, const char* name, Function*& function) noexcept {
    function = reinterpret_cast<Function*>(::dlsym(module, name));
    return function != nullptr;
}

class OpenCallback final : public Implements<IArchiveOpenCallback> {
public:
    HRESULT SetTotal(const ULONGLONG*, const ULONGLONG*) noexcept override { return S_OK; }
    HRESULT SetCompleted(const ULONGLONG*, const ULONGLONG*) noexcept override { return S_OK; }
};

}  // namespace

std::optional<Library> Library::Load() {
    void* const module = ::dlopen(ToUtf8(Locate7zLibrary()).c_str(), RTLD_NOW | RTLD_LOCAL);
    Library library;
    const bool bound = module && Bind(module, "CreateObject", library.m_create) &&
                       Bind(module, "SysAllocString", library.m_allocate) &&
                       Bind(module, "VariantClear", library.m_clear);
    return bound ? std::optional(library) : std::nullopt;
}

ComPtr<IInArchive> Library::CreateHandler(REFCLSID format) const noexcept {
    ComPtr<IInArchive> handler;
    m_create(&format, &IInArchive::kIID, handler.put_void());
    return handler;
}

PROPVARIANT Library::MakeText(StringView text) const {
    PROPVARIANT value;
    value.type = VT_BSTR;
    value.text = m_allocate(std::basic_string<WideChar>(text.begin(), text.end()).c_str());
    if (!value.text) throw std::bad_alloc();
    return value;
}

Value::Value(const Library& library, IInArchive& archive, ULONG index, Property property) noexcept
    : m_library(library) {
    if (archive.GetProperty(index, property, this) == S_OK) return;
    library.Clear(*this);
    type = VT_ERROR;
}

String Value::Text() const {
    constexpr WideChar kFirstPair = 0x10000;
    String units;
    if (type != VT_BSTR || !text) return units;
    for (const WideChar c : std::basic_string_view(text)) {
        // A build of the module may also hand out whole code points.
        if (c >= kFirstPair) units += static_cast<char16_t>(U16_LEAD(c));
        units += static_cast<char16_t>(c >= kFirstPair ? U16_TRAIL(c) : c);
    }
    return units;
}

ULONGLONG ToFileTime(const std::timespec& time) noexcept {
    return static_cast<ULONGLONG>(time.tv_sec + kSecondsBefore1970) * kTicksPerSecond +
           static_cast<ULONGLONG>(time.tv_nsec / kNanosecondsPerTick);
}

std::timespec FromFileTime(ULONGLONG time) noexcept {
    return {static_cast<LONGLONG>(time / kTicksPerSecond) - kSecondsBefore1970,
            static_cast<LONGLONG>(time % kTicksPerSecond) * kNanosecondsPerTick};
}

String FoldCase(StringView name) {
    String folded(name);
    for (char16_t& c : folded) c = static_cast<char16_t>(u_toupper(c));
    return folded;
}

HRESULT FileAdapter::Read(void* buffer, ULONG size, ULONG* read) noexcept {
    const auto count = file.Read(buffer, size);
    if (read) *read = static_cast<ULONG>(count.value_or(0));
    return count ? S_OK : E_FAIL;
}

HRESULT FileAdapter::Write(const void* buffer, ULONG size, ULONG* written) noexcept {
    const std::size_t count = file.Write(buffer, size);
    if (written) *written = static_cast<ULONG>(count);
    return count == size ? S_OK : E_FAIL;
}

HRESULT FileAdapter::Seek(LONGLONG move, ULONG origin, ULONGLONG* position) noexcept {
    const auto reached = file.Seek(move, origin);
    if (reached && position) *position = *reached;
    return reached ? S_OK : E_FAIL;
}

bool OpenHandler(IInArchive& handler, FileAdapter& archive) {
    return archive.file.Seek(0) && handler.Open(&archive, nullptr, Make<OpenCallback>().get()) == S_OK;
}

}  // namespace vemo::vemoSevenZip
