#pragma once

#include <memory>

#include "messages/calls/message_base.h"

namespace vemo {

class ElementFactory;

/// A call, its answer or its fault, as a SOAP 1.1 envelope.
class Message final : public Component<Message, MessageBase> {
public:
    static constexpr ClassInfo kClass{CLSID_Message, u"Message"};

    Message();

    /// An empty name leaves the message without a call to write.
    HRESULT put_Name(BSTR name) noexcept override;
    HRESULT put_NamespaceURI(BSTR uri) noexcept override;
    HRESULT get_Parameters(IXMLSerializeData** parameters) noexcept override;
    HRESULT ReadXML(IStream* stream) noexcept override;
    HRESULT WriteXML(IStream* stream) noexcept override;

private:
    std::shared_ptr<ElementFactory> m_tree;  ///< Shared with the member lists that were handed out.
    UINT m_nextPrefix = 1;
};

}  // namespace vemo
