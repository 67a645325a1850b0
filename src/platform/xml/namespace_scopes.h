#pragma once

#include <map>
#include <vector>

#include "platform/xml/sax.h"

namespace vemo {

/// The prefixes in force during a parse. Xerces-C would look each one up through all open elements, which makes a
/// deeply nested document take minutes.
class NamespaceScopes {
public:
    NamespaceScopes();

    /// False for a declaration that XML forbids. The empty prefix stands for the default namespace.
    bool Declare(StringView prefix, StringView uri);
    /// Ends the latest declaration of a prefix.
    void Undeclare(StringView prefix) noexcept;

    /// Nothing for a name that is malformed or has an unbound prefix.
    std::optional<XmlName> ElementName(StringView qualifiedName) const noexcept;
    std::optional<XmlName> AttributeName(StringView qualifiedName) const noexcept;

private:
    using UriTable = std::map<String, UINT, std::less<>>;
    using Uri = UriTable::const_iterator;

    Uri Bind(StringView prefix, StringView uri);

    UriTable m_uriIds;
    std::map<String, std::vector<Uri>, std::less<>> m_bindings;  ///< The last one of a prefix is in force.
    Uri m_noNamespace;
    Uri m_ofDeclarations;
};

}  // namespace vemo
