#pragma once

#include <optional>
#include <set>

#include "platform/text/text.h"

namespace vemo::html {

/// An element that may stay in a text.
struct Element {
    StringView name;              ///< In lower case, as are the attributes.
    StringView attributes = u"";  ///< Separated by commas.
    bool isVoid = false;          ///< It has no content, and no closing tag.
    bool isContainer = false;     ///< It is opened even when it is written as self-closed.

    bool Allows(StringView attribute) const noexcept;
};

/// The fixed list of harmless elements, and those that a caller has added. Case does not count.
class AllowedElements {
public:
    void Add(StringView name) { m_added.insert(MakeLower(name)); }
    std::optional<Element> Find(StringView name) const;

    /// Whether a text starts like a closing tag while an added element may be one such as `textarea`. In those a
    /// browser knows neither attributes nor comments, and would take the text for the element's end wherever it stands.
    bool MayEndRawText(StringView text) const noexcept { return !m_added.empty() && text.starts_with(u"</"); }

private:
    std::set<String> m_added;
};

}  // namespace vemo::html
