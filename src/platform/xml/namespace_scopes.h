#pragma once

#include <map>
#include <vector>

#include "platform/text/recent_texts.h"
#include "platform/xml/sax.h"

namespace vemo {

/// The prefixes in force during a parse. Xerces-C would look each one up through all open elements, which makes a
/// deeply nested document take minutes.
class NamespaceScopes {
public:
    /// How long the URI of a name stays valid, and its id unique.
    enum class UriLifetime {
        Parse,  ///< For those that keep the URIs of a whole document.
        Scope,  ///< Until the next start tag after its last declaration has ended, for a scan in constant memory.
    };

    explicit NamespaceScopes(UriLifetime lifetime = UriLifetime::Parse);

    /// False for a declaration that XML forbids. The empty prefix stands for the default namespace.
    bool Declare(StringView prefix, StringView uri);
    /// Ends the latest declaration of a prefix.
    void Undeclare(StringView prefix);

    /// Changes with every declaration and its end: a name resolves alike while it stays.
    ULONGLONG Scope() const noexcept { return m_scope; }

    /// Nothing for a name that is malformed or has an unbound prefix. An element cannot have the prefix "xmlns".
    std::optional<XmlName> ElementName(StringView qualifiedName);
    std::optional<XmlName> AttributeName(StringView qualifiedName);

private:
    struct UriUse {
        UINT id;
        std::size_t bindings = 0;
        bool isIdle = false;  ///< Listed in `m_idle`.
    };
    using UriTable = std::map<String, UriUse, std::less<>>;
    using Uri = UriTable::iterator;

    /// What a name resolved to. It holds while `m_scope` keeps its value: a document seldom declares a namespace
    /// after its first tags.
    struct Resolution {
        StringView uri;
        UINT uriId = 0;
        ULONGLONG scope = 0;
        bool isElement = false;
    };

    Uri Bind(StringView prefix, StringView uri);
    std::optional<XmlName> Resolve(StringView qualifiedName, bool isElement);
    std::optional<XmlName> Look(StringView qualifiedName, bool isElement) const noexcept;
    void ForgetIdle();

    const UriLifetime m_lifetime;
    UriTable m_uris;
    std::map<String, std::vector<Uri>, std::less<>> m_bindings;  ///< The last one of a prefix is in force.
    std::vector<Uri> m_idle;                                     ///< URIs that lost their last binding.
    std::vector<UINT> m_freeIds;
    ULONGLONG m_scope = 1;  ///< Changes with every declaration and its end.
    RecentTexts<Resolution> m_resolutions;
    Uri m_noNamespace;
    Uri m_ofDeclarations;
    const std::vector<Uri>* m_defaults;  ///< Of the empty prefix, which is never unbound.
};

}  // namespace vemo
