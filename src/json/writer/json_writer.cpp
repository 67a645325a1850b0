/*
 * Holds the writer's calls that choose the output, read it back, change settings or take raw
 * input. Writes go on to the emitter through Emit or Member, which also flush. Only an output in
 * memory can be read back.
 */
#include "json/writer/json_writer.h"

#include "hubkit/safe_array.h"

namespace vemo {

HRESULT JSONWriter::putref_OutputStream(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    m_emitter.Out().UseStream(*stream);
    return S_OK;
}

HRESULT JSONWriter::CreateMemoryStream() noexcept {
    m_emitter.Out().UseMemory();
    return S_OK;
}

HRESULT JSONWriter::GetOutputBuffer(SAFEARRAY** bytes) noexcept {
    RETURN_IF_NULL(bytes);
    *bytes = nullptr;
    // An output that is not in memory gives success and a null array, whereas GetOutputString
    // answers E_INVALIDARG.
    if (!m_emitter.Out().IsInMemory()) return S_OK;
    const std::string_view written = m_emitter.Out().Bytes();
    VARIANT array;
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_UI1, written.data(), written.size(), &array));
    *bytes = array.parray;
    return S_OK;
}

HRESULT JSONWriter::GetOutputString(BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    return m_emitter.Out().IsInMemory() ? m_emitter.Out().CopyText(text) : E_INVALIDARG;
}
CATCH_RETURN

HRESULT JSONWriter::put_WriteFormatted(VARIANT_BOOL formatted) noexcept {
    m_emitter.SetFormatted(formatted != VARIANT_FALSE);
    return S_OK;
}

HRESULT JSONWriter::put_IndentLevel(LONG spaces) noexcept {
    // SetIndent takes an unsigned count, in which -1 would become an enormous number of spaces.
    if (spaces < 0) return E_INVALIDARG;
    m_emitter.SetIndent(spaces);
    return S_OK;
}

HRESULT JSONWriter::Reset() noexcept {
    m_emitter.Reset();
    return S_OK;
}

HRESULT JSONWriter::WriteRawBytes(BSTR name, const BYTE* bytes, ULONG size) noexcept {
    // Comes before the pointer check, so a null `bytes` with size 0 writes null.
    if (size == 0) return WriteNull(name);
    RETURN_IF_NULL(bytes);
    if (size > INT32_MAX) return E_FAIL;
    return Member(&Emitter::Bare, name, std::string_view(reinterpret_cast<const char*>(bytes), size));
}

HRESULT JSONWriter::WriteStreamValue(BSTR name, IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    return Member(&Emitter::Stream, name, *stream);
}

HRESULT JSONWriter::WriteRawText(const char16_t* text) noexcept {
    if (!text || !*text) return E_INVALIDARG;
    // Goes around the emitter's bookkeeping: no comma is added and no container is tracked, so the
    // caller answers for the text around it.
    return Emit([&](Emitter& emitter) {
        emitter.AppendRaw(text);
        return S_OK;
    });
}

}  // namespace vemo
