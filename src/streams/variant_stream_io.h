#pragma once

#include "streams/variant_stream.h"

namespace vemo {

/// A `VariantStream` for hosts, over a stream of their choice.
class VariantStreamIO final : public Component<VariantStreamIO, IVariantStream, IVariantStreamIO, IDocumentVersion> {
public:
    static constexpr ClassInfo kClass{CLSID_VariantStreamIO, u"VariantStreamIO"};

    HRESULT putref_Stream(IStream* stream) noexcept override try {
        m_values = stream ? Make<VariantStream>(*stream) : nullptr;
        return S_OK;
    }
    CATCH_RETURN

    HRESULT Read(VARIANT* value) noexcept override { return m_values ? m_values->Read(value) : E_FAIL; }
    HRESULT Write(VARIANT value) noexcept override { return m_values ? m_values->Write(value) : E_FAIL; }

    HRESULT put_DocumentVersion(vemoTalvikVersion version) noexcept override {
        return m_values ? m_values->put_DocumentVersion(version) : E_FAIL;
    }
    HRESULT get_DocumentVersion(vemoTalvikVersion* version) noexcept override {
        return m_values ? m_values->get_DocumentVersion(version) : E_FAIL;
    }

private:
    ComPtr<VariantStream> m_values;
};

}  // namespace vemo
