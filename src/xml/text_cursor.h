#pragma once

#include <vector>

#include "hubkit/hash.h"
#include "platform/xml/sax.h"

namespace vemo {

/// What a forward-only reader remembers of the events that have passed: the element that started last, its text, and
/// the namespaces in scope.
class TextCursor final : public XmlHandler {
public:
    /// Before each step of the scan.
    void BeginStep() noexcept;
    bool StepStartedElement() const noexcept { return m_stepStarted; }

    bool IsOnStartTag() const noexcept { return m_event == Event::Start || m_event == Event::EmptyElement; }
    /// Passes the end of "<a/>", which needs no step. False anywhere else.
    bool LeaveEmptyElement() noexcept;

    /// The element that started last. Its name is empty before the first one, and after `ForgetName`.
    XmlName Name() const noexcept { return {m_qualifiedName, m_uri}; }
    void ForgetName() noexcept;
    bool HasAttributes() const noexcept { return m_hasStarted; }
    /// Without the declarations.
    std::span<const XmlAttribute> Attributes() const noexcept { return m_attributes; }
    StringView Text() const noexcept { return m_text; }

    /// From now on `HasReachedEnd` tells whether the current element has ended; if it already has, the next of its
    /// name.
    void WatchForEnd();
    bool HasReachedEnd() const noexcept { return m_watched.reached; }
    XmlName Watched() const noexcept { return {m_watched.localName, m_watched.uri}; }

    /// Null for a prefix that is not bound.
    const String* LookupNamespace(StringView prefix) const noexcept;
    /// Prefixes and URIs, in the order of the table's chains.
    std::vector<std::pair<StringView, StringView>> NamespacesInScope() const;

    /// Collects markup from the current start tag on, which is made to declare all namespaces in scope.
    void BeginCapture();
    String EndCapture() noexcept;
    /// For an element whose end has come with its start.
    void CaptureEndTag(StringView qualifiedName);

private:
    enum class Event { Start, End, Text, EmptyElement };

    struct Watch {
        String localName;
        String uri;  ///< The scan may forget it once the element has ended.
        std::ptrdiff_t open = 0;
        bool reached = false;
        bool isOn = false;

        bool Matches(const XmlName& name) const noexcept {
            return isOn && name.LocalName() == localName && name.uri == uri;
        }
    };

    HRESULT StartPrefixMapping(StringView prefix, StringView uri) override;
    HRESULT EndPrefixMapping(StringView prefix) override;
    HRESULT StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) override;
    HRESULT EndElement(const XmlName& name) override;
    HRESULT Characters(StringView text) override;

    void KeepAttributes(std::span<const XmlAttribute> attributes);
    void CaptureAttributes();
    void Unbind(StringView prefix) noexcept;

    Event m_event = Event::Start;
    bool m_stepStarted = false;
    bool m_hasStarted = false;
    bool m_isOpen = false;

    String m_qualifiedName;
    StringView m_uri;
    String m_text;
    std::vector<XmlAttribute> m_attributes;
    String m_attributeTexts;  ///< What their names and values point into.

    Hash<String, std::vector<String>> m_bindings;  ///< The URIs of each prefix, the innermost last.
    std::vector<String> m_expiring;                ///< Declared by "<a/>", and in scope for as long as we stand on it.
    Watch m_watched;
    std::optional<String> m_capture;
};

}  // namespace vemo
