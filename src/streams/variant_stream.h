#pragma once

#include "hubkit/stream_io.h"
#include "module/component.h"

namespace vemo {

/// Single values on a byte stream, for objects that persist through `IVariantStreamPersist`.
class VariantStream final : public Component<VariantStream, IVariantStream, IDocumentVersion> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"VariantStream"};

    explicit VariantStream(IStream& stream) noexcept : m_stream(&stream) {}

    HRESULT Read(VARIANT* value) noexcept override {
        RETURN_IF_NULL(value);
        Variant read;
        const HRESULT result = ReadVariant(*m_stream, read);
        *value = read.detach();
        return result;
    }
    HRESULT Write(VARIANT value) noexcept override { return WriteVariant(*m_stream, value); }

    /// The version is that of the byte stream; it is kept here when that cannot carry one.
    HRESULT put_DocumentVersion(vemoTalvikVersion version) noexcept override {
        const auto document = Query<IDocumentVersion>(m_stream);
        if (document) return document->put_DocumentVersion(version);
        m_version = version;
        return S_OK;
    }
    HRESULT get_DocumentVersion(vemoTalvikVersion* version) noexcept override {
        return CopyOut(m_version.value_or(HkStreamGetDocumentVersion(*m_stream)), version);
    }

private:
    ComPtr<IStream> m_stream;
    std::optional<vemoTalvikVersion> m_version;
};

}  // namespace vemo
