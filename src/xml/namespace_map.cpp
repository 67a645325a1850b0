/*
 * Finds a prefix that can be written for a URI, trying its declarations from the outermost inwards
 * and passing over those that an inner one hides.
 */
#include "xml/namespace_map.h"

namespace vemo {

const String* NamespaceMap::LookupPrefix(StringView uri, bool forAttribute) const noexcept {
    for (const Declaration& declared : m_declarations) {
        if (declared.uri != uri || (forAttribute && declared.prefix.empty())) continue;
        // With p=A outside and p=B inside, a search for A finds p bound to B and moves on. Had the
        // inner one repeated p=A, p would still do.
        const auto inForce =
            std::ranges::find(m_declarations.rbegin(), m_declarations.rend(), declared.prefix, &Declaration::prefix);
        if (&*inForce == &declared || inForce->uri == uri) return &declared.prefix;
    }
    return nullptr;
}

}  // namespace vemo
