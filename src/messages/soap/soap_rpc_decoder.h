#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "messages/soap/element_factory.h"
#include "module/unknown.h"
#include "platform/text/recent_texts.h"
#include "platform/text/short_texts.h"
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

    /// What the decoder keeps of the elements of one qualified name, by the parser's number for it.
    struct KnownName {
        BSTR localName = nullptr;  ///< Interned.
        String typeText;           ///< The value of the last `xsi:type` of such an element.
        KnownType type;            ///< What that value stood for.
    };

    /// What the namespace of a name is to the decoder. A URI has one number for the whole parse.
    enum class Vocabulary : BYTE { Unknown, SchemaInstance, SchemaInstance1999, Other };

    /// The local names of the schema instance that a member may have as attributes.
    enum class Marker : BYTE { None, Type, Nil, Null };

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
    // The common answers of these are found in place; the others are learnt once.
    KnownType TypeOf(KnownName& known, StringView text) {
        // Elements of one name nearly always have one type: its value is then compared, not looked up.
        return known.type.bindings == m_bindingChanges && IsSameText(known.typeText, text) ? known.type
                                                                                           : LearnType(known, text);
    }
    KnownType LearnType(KnownName& known, StringView text);
    /// Null for a name that the parser gave no number.
    KnownName* KnownNameOf(const XmlName& name) {
        return name.nameId < m_names.size() && m_names[name.nameId].localName ? &m_names[name.nameId] : LearnName(name);
    }
    KnownName* LearnName(const XmlName& name);
    Vocabulary VocabularyOf(const XmlName& name) {
        return name.uriId < m_vocabularies.size() && m_vocabularies[name.uriId] != Vocabulary::Unknown
                   ? m_vocabularies[name.uriId]
                   : LearnVocabulary(name);
    }
    Vocabulary LearnVocabulary(const XmlName& name);
    BSTR UriOf(const XmlName& name) {
        if (name.uri.empty()) return nullptr;
        return name.uriId < m_uris.size() && m_uris[name.uriId] ? m_uris[name.uriId] : LearnUri(name);
    }
    BSTR LearnUri(const XmlName& name);
    // Only `StartMember` asks for markers, for nearly every tag: they are worked out in place.
    [[gnu::always_inline]] Markers MarkersOf(std::span<const XmlAttribute> attributes);
    /// For the name of an attribute of the schema instance. Such a name has a prefix, and the colon after it is its
    /// only one, so its end tells its local name without a search for the colon.
    [[gnu::always_inline]] static Marker MarkerOf(StringView qualifiedName) noexcept;

    static bool IsSameText(StringView left, StringView right) noexcept {
        return left.size() == right.size() && IsSameShort(left.data(), right.data(), left.size());
    }
    static std::uint64_t FourUnitsAt(const char16_t* units) noexcept {
        std::uint64_t word = 0;
        std::memcpy(&word, units, sizeof word);
        return word;
    }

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
    std::vector<KnownName> m_names;          ///< By the parser's number; those it has not met have no local name.
    std::map<String, std::vector<BSTR>, std::less<>> m_bindings;  ///< The last one of a prefix is in force.
    ULONGLONG m_bindingChanges = 1;
    RecentTexts<KnownPrefix> m_recentPrefixes;
    RecentTexts<KnownType> m_recentTypes;
    std::optional<SoapFault> m_fault;
};

}  // namespace vemo
