#pragma once

#include "module/component.h"
#include "transport/settings/internet_settings.h"
#include "vemo/transport.h"

namespace vemo {

/// Tells hosts the user's default time-out.
class MessageSupportHelperImpl final : public Component<MessageSupportHelperImpl, IMessageSupportHelperImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_MessageSupportHelperImpl, u"MessageSupportHelperImpl"};

    HRESULT get_HttpTimeout(LONG* seconds) noexcept override try {
        if (!seconds) return E_INVALIDARG;  // Not E_POINTER: hosts written for the old helper test for this code.
        if (!m_seconds) m_seconds = DefaultHttpTimeout();
        return CopyOut(*m_seconds, seconds);
    }
    CATCH_RETURN

private:
    std::optional<LONG> m_seconds;
};

}  // namespace vemo
