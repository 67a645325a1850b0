#pragma once

#include "messages/calls/message_base.h"
#include "messages/calls/message_parameters.h"

namespace vemo {

/// A call in the stream form of docs/formats.md. A fault travels with all its error records.
class BinaryMessage final : public Component<BinaryMessage, MessageBase, IPersistStream, IBinaryMessageImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_BinaryMessage, u"BinaryMessage"};

    BinaryMessage();

    HRESULT get_Parameters(IXMLSerializeData** parameters) noexcept override { return m_parameters.CopyTo(parameters); }

    HRESULT IsDirty() noexcept override { return m_dirty ? S_OK : S_FALSE; }
    /// S_FALSE for a fault without records, which leaves the error object as it was.
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }

    HRESULT ReadParameters(IStream* stream) noexcept override;

private:
    static constexpr USHORT kStreamVersion = 1;

    HRESULT LoadFault(IStream& stream) noexcept;
    HRESULT SaveFault(IStream& stream) const noexcept;
    HRESULT SaveCall(IStream& stream, BOOL clearDirty) const noexcept;

    ComPtr<MessageParameters> m_parameters = Make<MessageParameters>();
};

}  // namespace vemo
