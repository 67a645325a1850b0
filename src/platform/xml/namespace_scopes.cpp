/*
 * Keeps a stack of bindings for each prefix, each entry an iterator into one table of URIs that
 * counts how many bindings use it. Declaring pushes, undeclaring pops, and a lookup reads the top.
 * Either change raises the scope counter, which makes earlier cached resolutions stale. Under the
 * `Scope` lifetime, URIs without bindings queue up, and a later declaration erases them and frees
 * their ids.
 */
#include "platform/xml/namespace_scopes.h"

#include <xercesc/util/XMLChar.hpp>

#include <utility>

namespace vemo {
namespace {

/// Unused URIs and prefixes that are kept, so that a name declared again and again is not made anew each time.
constexpr std::size_t kMostIdle = 64;

/// The scanner has seen to it that the whole is a name.
bool IsQualifiedName(StringView name) noexcept {
    const std::size_t colon = name.find(u':');
    // "a:b:c" fails because "b:c" still holds a colon, and ":a" because its prefix is empty.
    return colon == StringView::npos || (colon > 0 && IsXmlLocalName(name.substr(colon + 1)));
}

}  // namespace

bool IsXmlLocalNameBeyondAscii(StringView name) noexcept {
    return !name.empty() && xercesc::XMLChar1_0::isValidNCName(name.data(), name.size());
}

// These bindings are never popped here, so the kept iterators stay valid; `m_defaults` can point
// into the map because its nodes do not move.
NamespaceScopes::NamespaceScopes(UriLifetime lifetime)
    : m_lifetime(lifetime),
      m_noNamespace(Bind(u"", u"")),
      m_ofDeclarations(Bind(u"xmlns", kXmlnsNamespaceUri)),
      m_defaults(&m_bindings.find(StringView())->second) {
    Bind(u"xml", kXmlNamespaceUri);
}

NamespaceScopes::Uri NamespaceScopes::Bind(StringView prefix, StringView uri) {
    ++m_scope;
    // Must come before the lookup, which could otherwise find an entry that is then erased.
    if (m_idle.size() > kMostIdle) ForgetIdle();
    auto known = m_uris.find(uri);
    if (known == m_uris.end()) {
        // With no free id, the ids in use are exactly 0 to size - 1. If id 3 of 0 to 4 was freed,
        // the size is 4, an id still taken, so 3 is reused first.
        UINT id = static_cast<UINT>(m_uris.size());
        if (!m_freeIds.empty()) id = m_freeIds.back(), m_freeIds.pop_back();
        known = m_uris.emplace(String(uri), UriUse{id}).first;
    }
    ++known->second.bindings;
    return m_bindings[String(prefix)].emplace_back(known);
}

bool NamespaceScopes::Declare(StringView prefix, StringView uri) {
    if (!CanBindNamespace(prefix, uri)) return false;
    Bind(prefix, uri);
    return true;
}

// The prefix must have a binding in force.
void NamespaceScopes::Undeclare(StringView prefix) {
    ++m_scope;
    const auto binding = m_bindings.find(prefix);
    const Uri uri = binding->second.back();
    binding->second.pop_back();
    const bool isUnbound = --uri->second.bindings == 0;
    if (m_lifetime == UriLifetime::Parse) return;
    if (binding->second.empty() && m_bindings.size() > kMostIdle) m_bindings.erase(binding);
    // The handler may still be looking at the URI: it is forgotten at a later start tag.
    if (isUnbound && !std::exchange(uri->second.isIdle, true)) m_idle.push_back(uri);
}

void NamespaceScopes::ForgetIdle() {
    // Reserving first means that no allocation can fail halfway through the loop.
    m_freeIds.reserve(m_freeIds.size() + m_idle.size());
    for (const Uri uri : m_idle) {
        uri->second.isIdle = false;
        // Bound again since it was listed.
        if (uri->second.bindings > 0) continue;
        m_freeIds.push_back(uri->second.id);
        m_uris.erase(uri);
    }
    m_idle.clear();
}

std::optional<XmlName> NamespaceScopes::Resolve(StringView qualifiedName, bool isElement) {
    const Resolution* kept = m_resolutions.Find(qualifiedName);
    // URIs are erased only after `Bind` has raised the scope, so a stale view is never returned.
    // The kind matters too: "xmlns:a" resolves for an attribute but not for an element.
    if (kept && kept->scope == m_scope && kept->isElement == isElement)
        return XmlName{qualifiedName, kept->uri, kept->uriId};
    const auto resolved = Look(qualifiedName, isElement);
    if (resolved) m_resolutions.Keep(qualifiedName, {resolved->uri, resolved->uriId, m_scope, isElement});
    return resolved;
}

std::optional<XmlName> NamespaceScopes::Look(StringView qualifiedName, bool isElement) const noexcept {
    if (!IsQualifiedName(qualifiedName)) return std::nullopt;
    const StringView prefix = XmlName{qualifiedName, {}}.Prefix();
    if (isElement && !prefix.empty() && prefix == u"xmlns") return std::nullopt;
    const auto binding = m_bindings.find(prefix);
    if (binding == m_bindings.end() || binding->second.empty()) return std::nullopt;
    const auto& [uri, use] = *binding->second.back();
    return XmlName{qualifiedName, uri, use.id};
}

std::optional<XmlName> NamespaceScopes::ElementName(StringView qualifiedName) {
    if (qualifiedName.find(u':') != StringView::npos) return Resolve(qualifiedName, true);
    const auto& [uri, use] = *m_defaults->back();
    return XmlName{qualifiedName, uri, use.id};
}

std::optional<XmlName> NamespaceScopes::AttributeName(StringView qualifiedName) {
    if (qualifiedName.find(u':') != StringView::npos) return Resolve(qualifiedName, false);
    // An attribute without a prefix ignores the default namespace.
    const auto& [uri, use] = *(qualifiedName == StringView(u"xmlns") ? m_ofDeclarations : m_noNamespace);
    return XmlName{qualifiedName, uri, use.id};
}

}  // namespace vemo
