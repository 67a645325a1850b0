#pragma once

#include <algorithm>
#include <vector>

#include "platform/text/text.h"

namespace vemo {

/// The namespace declarations of the open elements, outermost first. A scope is closed by going back to the count
/// that there was before it.
class NamespaceMap {
public:
    std::size_t Count() const noexcept { return m_declarations.size(); }
    void Declare(StringView prefix, StringView uri) { m_declarations.push_back({String(prefix), String(uri)}); }
    void CutTo(std::size_t count) noexcept { m_declarations.resize(count); }

    /// The prefix of the earliest declaration of the URI that no later one has bound to another; else null.
    /// An attribute cannot use the default namespace.
    const String* LookupPrefix(StringView uri, bool forAttribute = false) const noexcept;
    static constexpr bool kForAttribute = true;
    /// Whether a prefix is declared, or is "xml", which needs no declaration.
    bool Binds(StringView prefix) const noexcept { return prefix == u"xml" || LookupUri(prefix); }
    /// The URI of the innermost declaration of the prefix; else null.
    const String* LookupUri(StringView prefix) const noexcept {
        const auto found =
            std::ranges::find(m_declarations.rbegin(), m_declarations.rend(), prefix, &Declaration::prefix);
        return found == m_declarations.rend() ? nullptr : &found->uri;
    }

private:
    struct Declaration {
        String prefix;
        String uri;
    };

    std::vector<Declaration> m_declarations;
};

}  // namespace vemo
