/*
 * Forwards both calls unchanged to the static functions of XmlNamespaceUtil and hands back their
 * results; it keeps no state, so the calls depend on no order.
 */
#pragma once

#include "hubkit/message_namespaces.h"
#include "module/component.h"

namespace vemo {

/// Offers hosts the two namespace functions for SOAP messages.
class XmlNamespaceUtils final : public Component<XmlNamespaceUtils, IXmlNamespaceUtils> {
public:
    static constexpr ClassInfo kClass{CLSID_XmlNamespaceUtils, u"XmlNamespaceUtils"};

    // Nothing is caught here, so an exception leaving the forwarded call would end the process.
    HRESULT AssignRequestNamespaceToResponse(ISystemMessage* request, ISystemMessage* response) noexcept override {
        return XmlNamespaceUtil::AssignRequestNamespaceToResponse(request, response);
    }
    HRESULT SetStreamVersionWithMsgNamespace(ISystemMessage* message, IStream* stream) noexcept override {
        return XmlNamespaceUtil::SetStreamVersionWithMsgNamespace(message, stream);
    }
};

}  // namespace vemo
