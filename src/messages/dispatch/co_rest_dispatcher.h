#pragma once

#include "messages/dispatch/service_tree.h"
#include "module/component.h"

namespace vemo {

/// Routes requests through a resource tree to one handler. It refuses no capability: rights are the handler's to check.
class CoRESTDispatcher final : public Component<CoRESTDispatcher, IRESTDispatcher> {
public:
    static constexpr ClassInfo kClass{CLSID_CoRESTDispatcher, u"CoRESTDispatcher"};

    HRESULT HandleRESTRequest(BSTR capabilities, BSTR path, BSTR operation, BSTR input, BSTR outputFormat,
                              BSTR requestProperties, BSTR* output, SAFEARRAY** bytes) noexcept override;
    HRESULT GetSchema(BSTR* schema) noexcept override;
    HRESULT Init(IRESTResource* root, IRESTServiceHandler* handler) noexcept override;

private:
    RESTSupport::RESTResource m_root;
    ComPtr<IRESTServiceHandler> m_handler;
};

}  // namespace vemo
