/*
 * Turns the events of a scan into a state that a pull reader can query between steps. BeginStep
 * has to run before each step, for it clears what the last one left behind; the handlers then
 * record the element, its text and its namespace bindings. An end that arrives in the same step as
 * its start marks an element like "<a/>", and several methods treat that case apart. A watch and a
 * capture can run alongside, fed by the same handlers.
 */
#include "xml/text_cursor.h"

#include "xml/markup.h"

namespace vemo {
namespace {

// A parser would turn a line break or a tab that stood as it is into something else.
constexpr StringView kEscapedInText = u"\"&'<>\r";
constexpr StringView kEscapedInValue = u"\"&'<>\t\n\r";

}  // namespace

// A watch that has been reached is switched off here, so its answer lasts for one step and later
// namesakes are not counted. Prefixes that "<a/>" declared lose their binding only now, when the
// reader moves on.
void TextCursor::BeginStep() noexcept {
    m_stepStarted = false;
    LeaveEmptyElement();
    if (m_watched.reached) m_watched.isOn = m_watched.reached = false;
    for (const String& prefix : m_expiring) Unbind(prefix);
    m_expiring.clear();
}

// Changing the event to End makes this succeed once per element: a second call answers false, and
// the caller has to step on.
bool TextCursor::LeaveEmptyElement() noexcept {
    if (m_event != Event::EmptyElement) return false;
    m_event = Event::End;
    return true;
}

void TextCursor::ForgetName() noexcept {
    m_qualifiedName.clear();
    m_uri = {};
}

// The count starts at 1 on an open element, so "<a><a></a></a>" watched from the outer tag goes 1,
// 2, 1, 0 and is reached at the outer end. After an end it starts at 0.
void TextCursor::WatchForEnd() {
    m_watched.localName = Name().LocalName();
    m_watched.uri = m_uri;
    m_watched.open = m_isOpen ? 1 : 0;
    m_watched.reached = false;
    m_watched.isOn = true;
}

const String* TextCursor::LookupNamespace(StringView prefix) const noexcept {
    const auto* uris = m_bindings.Lookup(prefix);
    return uris ? &uris->back() : nullptr;
}

// The views point into the bindings, so use them before the next step. Taking back() needs no
// check, as Unbind removes a list that has run empty.
std::vector<std::pair<StringView, StringView>> TextCursor::NamespacesInScope() const {
    std::vector<std::pair<StringView, StringView>> inScope;
    for (const auto* binding : m_bindings.InChainOrder()) inScope.emplace_back(binding->first, binding->second.back());
    return inScope;
}

// Declaring everything in scope lets the fragment stand alone. No declaration comes twice, because
// m_attributes holds none.
void TextCursor::BeginCapture() {
    m_capture = u'<' + m_qualifiedName;
    for (const auto& [prefix, uri] : NamespacesInScope()) AppendDeclaration(*m_capture, prefix, uri, kEscapedInValue);
    CaptureAttributes();
}

String TextCursor::EndCapture() noexcept { return std::exchange(m_capture, std::nullopt).value_or(String()); }

void TextCursor::CaptureAttributes() {
    for (const auto& [name, value] : m_attributes)
        AppendAttribute(*m_capture, name.qualifiedName, value, kEscapedInValue);
    *m_capture += u'>';
}

void TextCursor::CaptureEndTag(StringView qualifiedName) { m_capture->append(u"</").append(qualifiedName) += u'>'; }

void TextCursor::KeepAttributes(std::span<const XmlAttribute> attributes) {
    m_attributes.clear();
    std::size_t length = 0;
    for (const auto& [name, value] : attributes) length += name.qualifiedName.size() + value.size();
    // The buffer gets its full size before any view is taken, since growing it later would leave
    // earlier views dangling. Declarations are counted though not copied: id="7" with xmlns:p="u"
    // counts 11 characters and uses 3.
    if (length > m_attributeTexts.size()) m_attributeTexts.resize(length);

    auto copy = [next = m_attributeTexts.data()](StringView text) mutable {
        return StringView(std::exchange(next, std::ranges::copy(text, next).out), text.size());
    };
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.DeclaredPrefix()) continue;
        m_attributes.push_back({{copy(attribute.name.qualifiedName), attribute.name.uri}, copy(attribute.value)});
    }
}

void TextCursor::Unbind(StringView prefix) noexcept {
    auto* uris = m_bindings.Lookup(prefix);
    if (uris) uris->pop_back();
    if (uris && uris->empty()) m_bindings.Remove(prefix);
}

// A prefix declared again hides the outer URI, which comes back when the inner one is popped.
HRESULT TextCursor::StartPrefixMapping(StringView prefix, StringView uri) {
    if (auto* uris = m_bindings.Lookup(prefix)) {
        uris->emplace_back(uri);
    } else {
        m_bindings.SetAt(String(prefix), {String(uri)});
    }
    return S_OK;
}

HRESULT TextCursor::EndPrefixMapping(StringView prefix) {
    // An end of scope in the step that started an element belongs to "<a/>". The reader still
    // stands on that tag and may look up its prefixes, so the unbinding waits for BeginStep.
    if (m_stepStarted) {
        m_expiring.emplace_back(prefix);
    } else {
        Unbind(prefix);
    }
    return S_OK;
}

HRESULT TextCursor::StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) {
    m_event = Event::Start;
    m_stepStarted = m_hasStarted = m_isOpen = true;
    m_qualifiedName = name.qualifiedName;
    m_uri = name.uri;
    m_text.clear();
    KeepAttributes(attributes);
    if (m_watched.Matches(name)) ++m_watched.open;
    if (!m_capture) return S_OK;

    m_capture->append(u"<").append(name.qualifiedName);
    // Nested elements declare just their own namespaces, taken from the event because
    // KeepAttributes has left them out.
    for (const XmlAttribute& attribute : attributes) {
        if (const auto prefix = attribute.DeclaredPrefix())
            AppendDeclaration(*m_capture, *prefix, attribute.value, kEscapedInValue);
    }
    CaptureAttributes();
    return S_OK;
}

HRESULT TextCursor::EndElement(const XmlName& name) {
    m_event = m_stepStarted ? Event::EmptyElement : Event::End;
    m_isOpen = false;
    // The test is <= 0 because a watch set after an end starts at 0, and the next matching end may
    // be that of an enclosing namesake, which gives -1.
    if (m_watched.Matches(name)) m_watched.reached = --m_watched.open <= 0;
    if (m_capture) CaptureEndTag(name.qualifiedName);
    return S_OK;
}

// Pieces add up until the next start tag. In "<a>x<b>y</b>z</a>" the kept text ends as "y": x is
// cleared when b starts, and z comes after an end. A capture takes all three.
HRESULT TextCursor::Characters(StringView text) {
    if (m_capture) AppendEscaped(*m_capture, text, kEscapedInText);
    // Text after an end tag is not kept, or the space between the children of a large element would pile up.
    m_event = m_isOpen ? Event::Text : Event::End;
    if (m_isOpen) m_text += text;
    return S_OK;
}

}  // namespace vemo
