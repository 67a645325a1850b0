#include "platform/xml/namespace_scopes.h"

#include <xercesc/util/XMLChar.hpp>

namespace vemo {
namespace {

constexpr StringView kXmlUri = u"http://www.w3.org/XML/1998/namespace";
constexpr StringView kXmlnsUri = u"http://www.w3.org/2000/xmlns/";

/// The scanner has seen to it that the whole is a name.
bool IsQualifiedName(StringView name) noexcept {
    const std::size_t colon = name.find(u':');
    if (colon == StringView::npos) return true;
    const StringView local = name.substr(colon + 1);
    return colon > 0 && !local.empty() && xercesc::XMLChar1_0::isValidNCName(local.data(), local.size());
}

}  // namespace

NamespaceScopes::NamespaceScopes() : m_noNamespace(Bind(u"", u"")), m_ofDeclarations(Bind(u"xmlns", kXmlnsUri)) {
    Bind(u"xml", kXmlUri);
}

NamespaceScopes::Uri NamespaceScopes::Bind(StringView prefix, StringView uri) {
    const Uri known = m_uriIds.try_emplace(String(uri), static_cast<UINT>(m_uriIds.size())).first;
    return m_bindings[String(prefix)].emplace_back(known);
}

bool NamespaceScopes::Declare(StringView prefix, StringView uri) {
    if (prefix == u"xmlns" || uri == kXmlnsUri || (prefix == u"xml") != (uri == kXmlUri)) return false;
    if (uri.empty() && !prefix.empty()) return false;
    Bind(prefix, uri);
    return true;
}

void NamespaceScopes::Undeclare(StringView prefix) noexcept { m_bindings.find(prefix)->second.pop_back(); }

std::optional<XmlName> NamespaceScopes::ElementName(StringView qualifiedName) const noexcept {
    if (!IsQualifiedName(qualifiedName)) return std::nullopt;
    const auto binding = m_bindings.find(XmlName{qualifiedName, {}}.Prefix());
    if (binding == m_bindings.end() || binding->second.empty()) return std::nullopt;
    const auto& [uri, id] = *binding->second.back();
    return XmlName{qualifiedName, uri, id};
}

std::optional<XmlName> NamespaceScopes::AttributeName(StringView qualifiedName) const noexcept {
    if (qualifiedName.find(u':') != StringView::npos) return ElementName(qualifiedName);
    const auto& [uri, id] = *(qualifiedName == u"xmlns" ? m_ofDeclarations : m_noNamespace);
    return XmlName{qualifiedName, uri, id};
}

}  // namespace vemo
