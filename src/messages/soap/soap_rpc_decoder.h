#pragma once

#include <map>

#include "messages/soap/element_factory.h"
#include "module/unknown.h"
#include "platform/xml/sax.h"

namespace vemo {

struct SoapFault {
    String code;  ///< Without its prefix.
    String text;
};

/// Builds the tree of a SOAP 1.1 call from the events of one parse. The Header, and whatever follows the first element
/// of the Body, is passed over; references by `href` are not resolved.
class SoapRpcDecoder final : public XmlHandler, public UnknownErrorBase {
public:
    explicit SoapRpcDecoder(ElementFactory& factory) noexcept : m_factory(factory) {}

    const std::optional<SoapFault>& Fault() const noexcept { return m_fault; }

    HRESULT StartPrefixMapping(StringView prefix, StringView uri) override;
    HRESULT EndPrefixMapping(StringView prefix) override;
    HRESULT StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) override;
    HRESULT EndElement(const XmlName& name) override;
    HRESULT Characters(StringView text) override;

    const char16_t* GetErrorSource() const noexcept override { return u"\"vemo.SoapRpcDecoder\""; }
    const char16_t* GetErrorHelpFile() const noexcept override { return u"\"\""; }

private:
    enum class State { BeforeEnvelope, InEnvelope, AfterHeader, InBody, InCall, InFault, Done };

    struct QualifiedName {
        BSTR namespaceUri;
        StringView localName;
    };

    HRESULT StartEnvelopeChild(const XmlName& name);
    void StartBodyChild(const XmlName& name);
    void StartFaultChild(const XmlName& name);
    void StartMember(const XmlName& name, std::span<const XmlAttribute> attributes);
    void EndMember();
    void EndFault();

    QualifiedName ResolveQName(StringView text) const;
    BSTR UriOf(const XmlName& name);

    ElementFactory& m_factory;
    State m_state = State::BeforeEnvelope;
    std::size_t m_skippedDepth = 0;    ///< How far we are inside an element that leaves no node.
    String* m_faultField = nullptr;    ///< Where the text of that element goes, if anywhere.
    std::vector<ElementNode*> m_open;  ///< From the call element down to the current one.
    String m_text;                     ///< Since the last tag.
    std::vector<BSTR> m_uris;          ///< By the parser's number, so that a long one is not copied for each element.
    std::map<String, std::vector<BSTR>, std::less<>> m_bindings;  ///< The last one of a prefix is in force.
    std::optional<SoapFault> m_fault;
};

}  // namespace vemo
