#pragma once

#include <map>

#include "messages/soap/element_factory.h"
#include "module/unknown.h"
#include "platform/text/recent_texts.h"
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

    /// Gives the elements still open after a parse that stopped early the children that they had so far.
    void Finish();

    const char16_t* GetErrorSource() const noexcept override { return u"\"vemo.SoapRpcDecoder\""; }
    const char16_t* GetErrorHelpFile() const noexcept override { return u"\"\""; }

private:
    enum class State { BeforeEnvelope, InEnvelope, AfterHeader, InBody, InCall, InFault, Done };

    struct QualifiedName {
        BSTR namespaceUri;
        StringView localName;
    };

    /// An element of the tree that has not ended. Its children so far are those of `m_children` from `firstChild` on.
    struct OpenElement {
        ElementNode* node;
        std::size_t firstChild;
    };

    /// What a value of `xsi:type` stood for, while `m_bindingChanges` keeps its count.
    struct KnownType {
        BSTR name = nullptr;
        BSTR uri = nullptr;
        ULONGLONG bindings = 0;
    };

    /// What a prefix stood for, while `m_bindingChanges` keeps its count.
    struct KnownPrefix {
        BSTR uri = nullptr;
        ULONGLONG bindings = 0;
    };

    /// What the namespace of a name is to the decoder. A URI has one number for the whole parse.
    enum class Vocabulary : BYTE { Unknown, SchemaInstance, SchemaInstance1999, Other };

    /// The attributes of the schema instance that a member may have.
    struct Markers {
        const XmlAttribute* type = nullptr;
        bool isNil = false;  ///< By "nil", else by "null", else by "null" of the schema instance of 1999.
    };

    HRESULT StartEnvelopeChild(const XmlName& name);
    void StartBodyChild(const XmlName& name);
    void StartFaultChild(const XmlName& name);
    void StartMember(const XmlName& name, std::span<const XmlAttribute> attributes);
    void EndMember();
    void CloseElement();
    /// Only the text after the last child of an element is its own.
    void ForgetText() noexcept {
        m_gathered = 0;
        m_isLongText = false;
        m_text.clear();
    }
    void EndFault();

    QualifiedName ResolveQName(StringView text);
    KnownType TypeOf(StringView text);
    Vocabulary VocabularyOf(const XmlName& name) {
        return name.uriId < m_vocabularies.size() && m_vocabularies[name.uriId] != Vocabulary::Unknown
                   ? m_vocabularies[name.uriId]
                   : LearnVocabulary(name);
    }
    Vocabulary LearnVocabulary(const XmlName& name);
    Markers MarkersOf(std::span<const XmlAttribute> attributes);
    BSTR UriOf(const XmlName& name);

    ElementFactory& m_factory;
    State m_state = State::BeforeEnvelope;
    std::size_t m_skippedDepth = 0;        ///< How far we are inside an element that leaves no node.
    String* m_faultField = nullptr;        ///< Where the text of that element goes, if anywhere.
    std::vector<OpenElement> m_open;       ///< From the call element down to the current one.
    std::vector<ElementNode*> m_children;  ///< Those of the open elements, each list of them sized once it ends.
    std::size_t m_gathered = 0;            ///< Of the text since the last tag, in the factory's room for a value.
    bool m_isLongText = false;             ///< Whether that text outgrew the room, and is in `m_text` instead.
    String m_text;
    std::vector<BSTR> m_uris;  ///< By the parser's number, so that a long one is not copied for each element.
    std::vector<Vocabulary> m_vocabularies;  ///< By the parser's number, so that a URI is compared once.
    std::map<String, std::vector<BSTR>, std::less<>> m_bindings;  ///< The last one of a prefix is in force.
    ULONGLONG m_bindingChanges = 1;
    RecentTexts<KnownPrefix> m_recentPrefixes;
    RecentTexts<KnownType> m_recentTypes;
    std::optional<SoapFault> m_fault;
};

}  // namespace vemo
