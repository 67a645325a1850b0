#include "xml/stream.h"

#include "hubkit/safe_array.h"
#include "hubkit/stream_io.h"
#include "hubkit/xml_values.h"

namespace vemo {
namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

}  // namespace

XMLStream::XMLStream() {
    if (FAILED(Replace({}))) throw std::bad_alloc();
}

HRESULT XMLStream::Replace(std::string_view bytes) noexcept {
    ComPtr<IMemoryBlobStream> memory;
    RETURN_IF_FAILED(CreateBlobStream(bytes, memory));
    return Store(m_memory, memory);
}

// Nothing to load keeps the content, with S_FALSE: hosts pass an unset text when they have nothing new.
HRESULT XMLStream::LoadText(StringView xml) noexcept try { return xml.empty() ? S_FALSE : Replace(ToUtf8(xml)); }
CATCH_RETURN

HRESULT XMLStream::LoadUtf16(std::string_view bytes) noexcept try {
    String text(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    RETURN_IF_FAILED(Replace(ToUtf8(text)));
    return text.empty() ? E_FAIL : S_OK;
}
CATCH_RETURN

HRESULT XMLStream::LoadFromUTF8String(const char* xml) noexcept {
    RETURN_IF_NULL(xml);
    return *xml ? Replace(xml) : S_FALSE;
}

HRESULT XMLStream::LoadFromFile(BSTR path) noexcept {
    RETURN_IF_FAILED(Replace({}));
    if (const HRESULT result = m_memory->LoadFromFile(path); FAILED(result))
        return result == E_OUTOFMEMORY ? result : E_INVALIDARG;
    const std::string_view bytes = BytesOf(*m_memory);
    if (bytes.empty()) return E_FAIL;
    // The mark of a UTF-16 file is dropped: hosts hand the content to readers that take no mark in UTF-8.
    return bytes.starts_with(kUtf16Mark) ? LoadUtf16(bytes.substr(kUtf16Mark.size())) : Reset();
}

HRESULT XMLStream::LoadFromBytes(SAFEARRAY** bytes) noexcept {
    RETURN_IF_NULL(bytes);
    const std::string_view content = XmlBytesOf(*bytes);
    // Unlike that of a file, this mark is converted with the rest: hosts get back the very bytes they gave.
    RETURN_IF_FAILED(content.starts_with(kUtf16Mark) ? LoadUtf16(content) : Replace(content));
    return *bytes ? S_OK : E_INVALIDARG;
}

HRESULT XMLStream::SaveToString(BSTR* xml) noexcept try {
    RETURN_IF_NULL(xml);
    *xml = nullptr;
    return CopyOut(ToUtf16(BytesOf(*m_memory)), xml);
}
CATCH_RETURN

HRESULT XMLStream::SaveToBytes(SAFEARRAY** bytes) noexcept {
    RETURN_IF_NULL(bytes);
    const std::string_view content = BytesOf(*m_memory);
    Variant array;
    const HRESULT result = SafeArray::ToVariant(VT_UI1, content.data(), content.size(), &array);
    *bytes = array.detach().parray;
    return result;
}

}  // namespace vemo
