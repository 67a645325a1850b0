#include "messages/soap/soap_rpc_decoder.h"

#include <cstring>

#include "hubkit/xml_vocabulary.h"
#include "module/report_error.h"
#include "vemo/messages.h"

namespace vemo {
namespace {

constexpr StringView kSchemaInstance1999 = u"http://www.w3.org/1999/XMLSchema-instance";

constexpr StringView kTrue = u"true";
constexpr StringView kOne = u"1";

/// The interface that the decoder's error information names: that of a SAX content handler.
constexpr IID kContentHandlerIID = "{1545CDFA-9E4E-4497-A8A4-2BF7D0112C44}"_guid;

bool IsSoap(const XmlName& name, StringView localName) noexcept {
    return name.LocalName() == localName && name.uri == View(c_bstr_xml_ns_soap);
}

/// Whether the value of a marker of nil means yes.
bool IsTrue(const XmlAttribute* marker) noexcept { return marker && (marker->value == kTrue || marker->value == kOne); }

}  // namespace

HRESULT SoapRpcDecoder::StartPrefixMapping(StringView prefix, StringView uri) {
    ++m_bindingChanges;
    m_bindings[String(prefix)].push_back(m_factory.Intern(uri));
    return S_OK;
}

HRESULT SoapRpcDecoder::EndPrefixMapping(StringView prefix) {
    ++m_bindingChanges;
    if (const auto found = m_bindings.find(prefix); found != m_bindings.end()) {
        found->second.pop_back();
        if (found->second.empty()) m_bindings.erase(found);
    }
    return S_OK;
}

SoapRpcDecoder::QualifiedName SoapRpcDecoder::ResolveQName(StringView text) {
    const std::size_t colon = text.find(u':');
    const StringView prefix = colon == StringView::npos ? StringView() : text.substr(0, colon);
    const StringView localName = text.substr(colon + 1);
    if (const KnownPrefix* known = m_recentPrefixes.Find(prefix); known && known->bindings == m_bindingChanges)
        return {known->uri, localName};
    const auto binding = m_bindings.find(prefix);
    const BSTR uri = binding == m_bindings.end() ? nullptr : binding->second.back();
    m_recentPrefixes.Keep(prefix, {uri, m_bindingChanges});
    return {uri, localName};
}

SoapRpcDecoder::KnownType SoapRpcDecoder::TypeOf(StringView text) {
    // Members name a few types again and again: each value is resolved once while the bindings stay as they are.
    if (const KnownType* known = m_recentTypes.Find(text); known && known->bindings == m_bindingChanges) return *known;
    const QualifiedName type = ResolveQName(text);
    const KnownType known{m_factory.InternName(type.localName), type.namespaceUri, m_bindingChanges};
    m_recentTypes.Keep(text, known);
    return known;
}

SoapRpcDecoder::KnownType SoapRpcDecoder::LearnType(KnownName& known, StringView text) {
    known.type.bindings = 0;  // Until the text is the one that it stands for.
    known.typeText = text;
    known.type = TypeOf(text);
    return known.type;
}

SoapRpcDecoder::KnownName* SoapRpcDecoder::LearnName(const XmlName& name) {
    if (name.nameId == 0) return nullptr;
    if (name.nameId >= m_names.size()) m_names.resize(name.nameId + 1);
    KnownName& known = m_names[name.nameId];
    if (!known.localName) known.localName = m_factory.InternName(name.LocalName());
    return &known;
}

SoapRpcDecoder::Vocabulary SoapRpcDecoder::LearnVocabulary(const XmlName& name) {
    if (name.uriId >= m_vocabularies.size()) m_vocabularies.resize(name.uriId + 1, Vocabulary::Unknown);
    Vocabulary& known = m_vocabularies[name.uriId];
    if (known == Vocabulary::Unknown) {
        known = name.uri == View(c_bstr_xml_ns_xsi) ? Vocabulary::SchemaInstance
                : name.uri == kSchemaInstance1999   ? Vocabulary::SchemaInstance1999
                                                    : Vocabulary::Other;
    }
    return known;
}

inline SoapRpcDecoder::Marker SoapRpcDecoder::MarkerOf(StringView qualifiedName) noexcept {
    const std::size_t size = qualifiedName.size();
    if (size < 5) return Marker::None;  // "p:nil" is the shortest.
    const std::uint64_t last = FourUnitsAt(qualifiedName.data() + size - 4);
    if (last == FourUnitsAt(u":nil")) return Marker::Nil;
    if (qualifiedName[size - 5] != u':') return Marker::None;
    if (last == FourUnitsAt(u"type")) return Marker::Type;
    return last == FourUnitsAt(u"null") ? Marker::Null : Marker::None;
}

inline SoapRpcDecoder::Markers SoapRpcDecoder::MarkersOf(std::span<const XmlAttribute> attributes) {
    Markers markers;
    if (attributes.empty()) return markers;
    const XmlAttribute* nil = nullptr;
    const XmlAttribute* null = nullptr;
    const XmlAttribute* null1999 = nullptr;
    for (const XmlAttribute& attribute : attributes) {
        const Vocabulary vocabulary = VocabularyOf(attribute.name);
        if (vocabulary == Vocabulary::Other) continue;
        const Marker marker = MarkerOf(attribute.name.qualifiedName);
        if (vocabulary == Vocabulary::SchemaInstance1999) {
            if (marker == Marker::Null && !null1999) null1999 = &attribute;
        } else if (marker == Marker::Type) {
            if (!markers.type) markers.type = &attribute;
        } else if (marker == Marker::Nil) {
            if (!nil) nil = &attribute;
        } else if (marker == Marker::Null && !null) {
            null = &attribute;
        }
    }
    // The first marker that is there counts, in this order.
    markers.isNil = IsTrue(nil ? nil : null ? null : null1999);
    return markers;
}

BSTR SoapRpcDecoder::LearnUri(const XmlName& name) {
    if (name.uriId >= m_uris.size()) m_uris.resize(name.uriId + 1);
    BSTR& uri = m_uris[name.uriId];
    if (!uri) uri = m_factory.Intern(name.uri);
    return uri;
}

HRESULT SoapRpcDecoder::StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) {
    // Nearly every tag of an answer is that of a member.
    if (m_state == State::InCall && m_skippedDepth == 0) {
        StartMember(name, attributes);
        return S_OK;
    }
    if (m_skippedDepth > 0) {
        ++m_skippedDepth;
        return S_OK;
    }
    switch (m_state) {
        case State::BeforeEnvelope:
            if (name.uri != View(c_bstr_xml_ns_soap))
                return ReportError(*this, E_NOT_A_SOAP_RESPONSE, StringId::NotASoapResponse, kContentHandlerIID);
            m_state = State::InEnvelope;
            return IsSoap(name, u"Envelope") ? S_OK : E_FAIL;
        case State::InEnvelope:
        case State::AfterHeader: return StartEnvelopeChild(name);
        case State::InBody: StartBodyChild(name); break;
        case State::InCall: StartMember(name, attributes); break;
        case State::InFault: StartFaultChild(name); break;
        case State::Done: break;  // Peers put the bodies of references here, which our readers never ask for.
    }
    return S_OK;
}

HRESULT SoapRpcDecoder::StartEnvelopeChild(const XmlName& name) {
    if (m_state == State::InEnvelope && IsSoap(name, u"Header")) {
        m_state = State::AfterHeader;
        m_skippedDepth = 1;
        return S_OK;
    }
    m_state = State::InBody;
    return IsSoap(name, u"Body") ? S_OK : E_FAIL;
}

void SoapRpcDecoder::StartBodyChild(const XmlName& name) {
    if (IsSoap(name, u"Fault")) {
        m_fault.emplace();
        m_state = State::InFault;
        return;
    }
    ElementNode& call = m_factory.CallElement();
    call.localName = m_factory.InternName(name.LocalName());
    call.namespaceUri = UriOf(name);
    m_open.push_back({&call, m_children.size()});
    m_state = State::InCall;
}

void SoapRpcDecoder::StartFaultChild(const XmlName& name) {
    m_skippedDepth = 1;
    if (name.LocalName() == u"faultcode") m_faultField = &m_fault->code;
    if (name.LocalName() == u"faultstring") m_faultField = &m_fault->text;
}

void SoapRpcDecoder::StartMember(const XmlName& name, std::span<const XmlAttribute> attributes) {
    ForgetText();
    const Markers markers = attributes.empty() ? Markers{} : MarkersOf(attributes);
    const XmlAttribute* typeAttribute = markers.type;
    KnownName* const known = KnownNameOf(name);
    const KnownType type = !typeAttribute ? KnownType{}
                           : known        ? TypeOf(*known, typeAttribute->value)
                                          : TypeOf(typeAttribute->value);
    const bool nil = markers.isNil;

    // Readers of simple values know no nil: to them the member is absent.
    if (nil && View(type.uri) == View(c_bstr_xml_ns_xsd)) {
        m_skippedDepth = 1;
        return;
    }

    // An href or id stays unresolved: peers of ours send every value in place, and readers see an empty member.
    ElementNode& member =
        known ? m_factory.CreateNamedElement(known->localName) : m_factory.CreateElement(name.LocalName());
    member.namespaceUri = UriOf(name);
    member.isNil = nil;
    if (typeAttribute && !nil) {
        member.typeName = type.name;
        member.typeNamespace = type.uri;
    }
    m_children.push_back(&member);
    m_open.push_back({&member, m_children.size()});
}

HRESULT SoapRpcDecoder::EndElement(const XmlName&) {
    if (m_skippedDepth > 0) {
        if (--m_skippedDepth == 0) m_faultField = nullptr;
    } else if (m_open.size() > 1) {
        EndMember();
    } else {
        if (m_state == State::InFault) EndFault();
        if (!m_open.empty()) CloseElement();
        m_state = State::Done;
    }
    return S_OK;
}

void SoapRpcDecoder::EndMember() {
    ElementNode& member = *m_open.back().node;
    if (m_isLongText) {
        member.text = m_factory.Intern(m_text);
    } else if (m_gathered > 0) {
        m_factory.InternValueLater(member, m_gathered);
    }
    ForgetText();
    CloseElement();
}

void SoapRpcDecoder::CloseElement() {
    const OpenElement element = m_open.back();
    // The arena keeps what it hands out, so a list that grew one child at a time would leave each smaller block behind.
    // When it refuses the block, the element stays open with its children, so that none of them goes to its parent.
    if (element.firstChild < m_children.size()) {
        m_factory.SetChildren(*element.node, std::span(m_children).subspan(element.firstChild));
        m_children.resize(element.firstChild);
    }
    m_open.pop_back();
}

void SoapRpcDecoder::Finish() {
    m_factory.SettleValues();
    while (!m_open.empty()) CloseElement();
}

void SoapRpcDecoder::EndFault() { m_fault->code = String(ResolveQName(Trim(m_fault->code)).localName); }

HRESULT SoapRpcDecoder::Characters(StringView text) {
    if (m_faultField) *m_faultField += text;
    if (m_state != State::InCall || m_skippedDepth > 0) return S_OK;
    // A short value is gathered where the factory looks it up; a longer one, which is copied without a search, here.
    if (!m_isLongText && text.size() <= ElementFactory::kLongestSharedText - m_gathered) {
        std::memcpy(m_factory.ValueRoom() + m_gathered, text.data(), text.size() * sizeof(char16_t));
        m_gathered += text.size();
        return S_OK;
    }
    if (!m_isLongText) {
        m_text.assign(m_factory.ValueRoom(), m_gathered);
        m_isLongText = true;
    }
    m_text += text;
    return S_OK;
}

}  // namespace vemo
