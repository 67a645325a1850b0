/*
 * Decides which elements and attributes may stay in a text. Find looks a name up in a fixed table
 * and then among the caller's added names, and merges the two into one Element. That Element then
 * answers for its attributes through Allows.
 */
#include "messages/html/allowed_elements.h"

namespace vemo::html {
namespace {

constexpr Element kElements[] = {
    {.name = u"a", .attributes = u"href,target,style", .isContainer = true},
    {.name = u"img", .attributes = u"src,width,height,alt,border,style", .isVoid = true},
    {.name = u"b", .isContainer = true},
    {.name = u"u"},
    {.name = u"strong", .isContainer = true},
    {.name = u"i", .isContainer = true},
    {.name = u"em", .isContainer = true},
    {.name = u"br", .isVoid = true},
    {.name = u"li", .isContainer = true},
    {.name = u"ul", .isContainer = true},
    {.name = u"ol", .isContainer = true},
    {.name = u"tbody"},
    {.name = u"span", .attributes = u"style"},
    {.name = u"div", .attributes = u"style,align"},
    {.name = u"font", .attributes = u"size,color,style,face"},
    {.name = u"table", .attributes = u"width,height,cellpadding,cellspacing,border,style"},
    {.name = u"tr", .attributes = u"height,valign,align,style"},
    {.name = u"td", .attributes = u"height,width,valign,align,colspan,rowspan,nowrap,style"},
    {.name = u"abbr", .attributes = u"title", .isContainer = true},
    {.name = u"p", .attributes = u"style", .isContainer = true},
};

}  // namespace

// Compares whole items between the commas, so part of a name does not match. For "src,width" the
// items start at 0 and 4, and the next start, 10, lies past the end. An empty list allows nothing.
bool Element::Allows(StringView attribute) const noexcept {
    for (std::size_t start = 0; start < attributes.size();) {
        const StringView allowed = attributes.substr(start, attributes.find(u',', start) - start);
        if (EqualsNoCase(allowed, attribute)) return true;
        start += allowed.size() + 1;
    }
    return false;
}

std::optional<Element> AllowedElements::Find(StringView name) const {
    std::optional<Element> found;
    const Element* row = std::ranges::find_if(kElements, [&](const Element& e) { return EqualsNoCase(e.name, name); });
    if (row != std::end(kElements)) found = *row;
    if (m_added.empty()) return found;

    if (const auto added = m_added.find(MakeLower(name)); added != m_added.end()) {
        // A name missing from the table becomes an element without attributes. Its view points at
        // the string inside the set, so the result must not outlive this object.
        if (!found) found = Element{*added};
        // Adding a name that the table has, such as "span", keeps its attributes and makes it a
        // container. The change is made to a copy, not to the table.
        found->isContainer = true;
    }
    return found;
}

}  // namespace vemo::html
