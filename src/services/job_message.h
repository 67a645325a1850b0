#pragma once

#include "module/component.h"
#include "vemo/platform/stream.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo {

/// One message of a job's log.
// No `IPersist`: hosts that gather storable objects by asking for it leave a job's messages out.
class JobMessage final : public Component<JobMessage, IJobMessage, IXMLSerialize, Only<IPersistStream>> {
public:
    static constexpr ClassInfo kClass{CLSID_JobMessage, u"JobMessage"};

    HRESULT get_MessageType(vemoJobMessageType* type) noexcept override { return CopyOut(m_type, type); }
    HRESULT put_MessageType(vemoJobMessageType type) noexcept override { return Store(m_type, type); }
    HRESULT get_Description(BSTR* description) noexcept override { return CopyOut(m_description, description); }
    HRESULT put_Description(BSTR description) noexcept override { return Store(m_description, ViewToNul(description)); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;

    HRESULT IsDirty() noexcept override { return S_OK; }
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

private:
    vemoJobMessageType m_type = vemoJobMessageTypeEmpty;
    String m_description;
};

}  // namespace vemo
