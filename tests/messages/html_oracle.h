// What an HTML5 parser finds in a fragment, judged by a list of its own.
#pragma once

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vemo::test {

/// The scheme by the URL standard, in lower case; empty for a relative link.
inline std::string SchemeOf(std::string_view url) {
    std::string scheme;
    for (const unsigned char c : url) {
        if (c == '\t' || c == '\n' || c == '\r' || (c <= ' ' && scheme.empty())) continue;
        if (c == ':') return scheme;
        if (!std::isalpha(c) && (scheme.empty() || !(std::isdigit(c) || c == '+' || c == '-' || c == '.'))) break;
        scheme += static_cast<char>(std::tolower(c));
    }
    return {};
}

/// Gumbo drops a repeated attribute that has no value, but leaves its name in front of the next one's.
inline std::string WithoutRepeats(std::string name, const std::vector<std::string>& earlier) {
    for (;;) {
        const auto repeat = std::ranges::find_if(
            earlier, [&](const std::string& other) { return name.starts_with(other) && name != other; });
        if (repeat == earlier.end()) return name;
        name.erase(0, repeat->size());
    }
}

inline std::string OffenceOf(const GumboElement& element, const std::set<std::string>& added) {
    // clang-format off
    static const std::map<std::string, std::string> kAllowed = {
        {"html", ""}, {"head", ""}, {"body", ""}, {"a", " href target style "},
        {"img", " src width height alt border style "}, {"b", ""}, {"u", ""}, {"strong", ""}, {"i", ""}, {"em", ""},
        {"br", ""}, {"li", ""}, {"ul", ""}, {"ol", ""}, {"tbody", ""}, {"span", " style "}, {"div", " style align "},
        {"font", " size color style face "}, {"table", " width height cellpadding cellspacing border style "},
        {"tr", " height valign align style "}, {"td", " height width valign align colspan rowspan nowrap style "},
        {"abbr", " title "}, {"p", " style "}};
    // clang-format on
    const std::string tag = gumbo_normalized_tagname(element.tag);
    const auto row = kAllowed.find(tag);
    if (row == kAllowed.end()) return added.contains(tag) && element.attributes.length == 0 ? "" : "element " + tag;
    std::vector<std::string> names;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string& name = names.emplace_back(WithoutRepeats(attribute.name, names));
        if (row->second.find(' ' + name + ' ') == std::string::npos) return "attribute " + name;
        const std::string scheme = name == "href" || name == "src" ? SchemeOf(attribute.value) : "";
        if (!scheme.empty() && scheme != "http" && scheme != "https" && scheme != "mailto") return "scheme " + scheme;
    }
    return {};
}

/// The first thing that is not allowed, or nothing. The page goes on after the fragment, as a real one would: its
/// brackets and quotes complete whatever the fragment left open.
inline std::string FindOffence(const std::string& fragment, const std::set<std::string>& added = {}) {
    const std::string page = "<!DOCTYPE html><div>" + fragment + "</div><p style='a'><p style=\"b\">";
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, page.data(), page.size());
    std::string offence;
    for (std::vector<const GumboNode*> pending{output->root}; !pending.empty() && offence.empty();) {
        const GumboNode& node = *pending.back();
        pending.pop_back();
        if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) continue;
        offence = OffenceOf(node.v.element, added);
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) pending.push_back(static_cast<GumboNode*>(children.data[i]));
    }
    gumbo_destroy_output(&options, output);
    return offence;
}

}  // namespace vemo::test
