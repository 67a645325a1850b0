// Markup as UTF-16 text, for the readers that hand out whole elements.
#pragma once

#include "platform/xml/tree.h"

namespace vemo {

/// The predefined entity of a character; empty when it has none.
constexpr std::string_view EntityFor(char16_t c) noexcept {
    switch (c) {
        case u'"': return "&quot;";
        case u'&': return "&amp;";
        case u'\'': return "&apos;";
        case u'<': return "&lt;";
        case u'>': return "&gt;";
        default: return {};
    }
}

/// Writes each of the characters in `escaped` as its entity, or else as a character reference.
void AppendEscaped(String& markup, StringView text, StringView escaped);

/// Both write a space, a name and a value in double quotes.
void AppendAttribute(String& markup, StringView qualifiedName, StringView value, StringView escaped);
void AppendDeclaration(String& markup, StringView prefix, StringView uri, StringView escaped);

/// An element with all that it contains. It also declares the outer namespaces that its names and `xsi:type`
/// attributes use, so that it reads the same on its own.
String MarkupOf(const XmlTree& tree, XmlTree::NodeId element);

}  // namespace vemo
