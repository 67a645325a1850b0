// An XML document in memory, which never changes.
#pragma once

#include <iterator>
#include <map>
#include <vector>

#include "platform/xml/sax.h"

namespace vemo {

/// The nodes lie in one array in document order, and all text in one string: the text of an element and of all that it
/// contains is one stretch of it.
class XmlTree {
public:
    /// A node is known by its place in document order. Only the document element and what it contains are kept.
    using NodeId = UINT;
    static constexpr NodeId kRoot = 0;
    static constexpr NodeId kNone = UINT32_MAX;
    static constexpr std::size_t kDeepestNesting = 256;

    enum class Kind : BYTE { Element, CData, Comment, ProcessingInstruction };

    /// As `ParseXml`. `tree` is null after a failure.
    VEMO_PLATFORM_SERVICE static HRESULT Parse(std::string_view bytes, std::shared_ptr<const XmlTree>& tree,
                                               XmlError* error = nullptr, bool isUtf8 = false) noexcept;

    /// These moves see only elements, and answer `kNone` where there is none.
    NodeId Parent(NodeId element) const noexcept { return m_nodes[element].parent; }
    NodeId NextSibling(NodeId element) const noexcept { return m_nodes[element].nextSibling; }
    NodeId FirstChild(NodeId element) const noexcept {
        for (NodeId child = element + 1; child < End(element); ++child) {
            if (KindOf(child) == Kind::Element) return child;
        }
        return kNone;
    }

    /// The first node after all that `node` contains.
    NodeId End(NodeId node) const noexcept { return m_nodes[node].end; }
    Kind KindOf(NodeId node) const noexcept { return m_nodes[node].kind; }

    XmlName Name(NodeId element) const noexcept { return Expand(m_nodes[element].name); }
    /// The parts of the name, which a walk asks for again and again, found without looking for the colon.
    StringView LocalName(NodeId element) const noexcept {
        const NameText& name = m_names[m_nodes[element].name.qualifiedName];
        return StringView(name.qualifiedName).substr(name.localStart);
    }
    StringView Prefix(NodeId element) const noexcept {
        const NameText& name = m_names[m_nodes[element].name.qualifiedName];
        return StringView(name.qualifiedName).substr(0, std::max<UINT>(name.localStart, 1) - 1);
    }

    /// Also for a node without text it points to the node's place in the text of its parent.
    StringView Text(NodeId node) const noexcept { return Part(m_text, m_nodes[node].text); }

    /// A range of `XmlAttribute`, in document order and with the declarations. A comment or a processing instruction
    /// has one, whose value is what stands between its delimiters.
    auto Attributes(NodeId node) const noexcept {
        const std::size_t first = m_nodes[node].firstAttribute;
        const std::size_t end = node + 1 < m_nodes.size() ? m_nodes[node + 1].firstAttribute : m_attributes.size();
        return AttributeRange{this, first, end};
    }

    /// The URI that a prefix has at an element; nothing when it is not bound.
    VEMO_PLATFORM_SERVICE std::optional<StringView> LookupNamespace(NodeId element, StringView prefix) const noexcept;

private:
    class Builder;

    struct Stretch {
        UINT begin;
        UINT end;
    };
    struct NameText {
        String qualifiedName;
        UINT localStart = 0;  ///< Just after the colon, if there is one.
    };
    struct StoredName {
        UINT qualifiedName;
        UINT uri;
    };
    struct StoredAttribute {
        StoredName name;
        Stretch value;
    };
    struct Node {
        StoredName name;
        Stretch text;
        NodeId parent;
        NodeId nextSibling;
        NodeId end;
        UINT firstAttribute;
        Kind kind;
    };

    /// From a node on, in document order, a prefix is bound by an attribute, or by `kNone`.
    struct Binding {
        NodeId from;
        UINT attribute;
    };

    /// Its own iterator.
    struct AttributeRange {
        const XmlTree* tree;
        std::size_t first;
        std::size_t last;

        AttributeRange begin() const noexcept { return *this; }
        std::default_sentinel_t end() const noexcept { return {}; }
        bool operator==(std::default_sentinel_t) const noexcept { return first == last; }
        void operator++() noexcept { ++first; }
        XmlAttribute operator*() const noexcept {
            const StoredAttribute& stored = tree->m_attributes[first];
            return {tree->Expand(stored.name), Part(tree->m_values, stored.value)};
        }
    };

    static StringView Part(const String& all, Stretch part) noexcept {
        return {all.data() + part.begin, part.end - part.begin};
    }
    XmlName Expand(StoredName name) const noexcept {
        return {m_names[name.qualifiedName].qualifiedName, m_uris[name.uri], name.uri};
    }

    std::vector<Node> m_nodes;
    std::vector<StoredAttribute> m_attributes;
    std::vector<NameText> m_names{1};
    std::vector<String> m_uris{1};
    std::map<String, std::vector<Binding>, std::less<>> m_bindings;
    String m_text;
    String m_values;
};

}  // namespace vemo
