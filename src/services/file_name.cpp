#include "services/file_name.h"

#include "hubkit/stream_io.h"
#include "platform/system/stack.h"

namespace vemo {

HRESULT FileName::get_NameString(BSTR* text) noexcept try { return CopyOut(u"file:" + m_path, text); }
CATCH_RETURN

HRESULT FileName::Open(IUnknown** object) noexcept {
    RETURN_IF_NULL(object);
    *object = nullptr;
    return S_FALSE;
}

HRESULT FileName::put_Path(BSTR path) noexcept {
    RETURN_IF_NULL(path);
    RETURN_IF_FAILED(Store(m_path, ViewToNul(path)));
    m_dirty = true;
    return S_OK;
}

HRESULT FileName::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    return FAILED(ReadVersion(*stream, kStreamVersion)) ? E_FAIL : ReadString(*stream, m_path);
}

HRESULT FileName::Save(IStream* stream, BOOL) noexcept {
    RETURN_IF_NULL(stream);
    return FAILED(WriteFields(*stream, kStreamVersion)) ? E_FAIL : WriteString(*stream, m_path);
}

HRESULT ShortcutName::putref_TargetName(IName* target) noexcept {
    m_target = target;
    m_dirty = true;
    return S_OK;
}

HRESULT ShortcutName::Load(IStream* stream) noexcept {
    RETURN_IF_FAILED(FileName::Load(stream));
    return LoadObject(m_target, *stream);
}

HRESULT ShortcutName::Save(IStream* stream, BOOL clearDirty) noexcept {
    RETURN_IF_NULL(stream);
    return FAILED(FileName::Save(stream, clearDirty)) ? E_FAIL : SaveObject(m_target.get(), *stream, kClearDirty);
}

HRESULT ShortcutName::GetSizeMax(ULARGE_INTEGER* size) noexcept {
    RETURN_IF_FAILED(FileName::GetSizeMax(size));
    if (!HasStackRoom()) return E_FAIL;  // Shortcuts may lead round in a circle.
    ULARGE_INTEGER targetSize = 0;
    if (const auto target = Query<IPersistStream>(m_target)) target->GetSizeMax(&targetSize);
    *size = static_cast<ULONG>(*size + targetSize);
    return S_OK;
}

}  // namespace vemo
