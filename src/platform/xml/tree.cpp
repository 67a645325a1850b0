/*
 * Parses a document in one pass and lays it out as the flat arrays of an `XmlTree`. `Parse` hands
 * a `Builder` to `ParseXml`, whose events append nodes, attributes and text in document order, so
 * a position in an array serves as id or offset. `m_open` and `m_previousSibling` carry the place
 * in the hierarchy from one event to the next, while each prefix gets a history of its bindings.
 * `LookupNamespace` searches that history by node id, which works because ids only grow during the
 * parse.
 */
#include "platform/xml/tree.h"

#include <emmintrin.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include "platform/text/recent_texts.h"

namespace vemo {
namespace {

/// How often a byte occurs. Every document is counted before it is parsed, so 16 bytes are looked at in one step.
std::size_t CountOf(std::string_view bytes, char wanted) noexcept {
    constexpr std::size_t kBlock = sizeof(__m128i);
    constexpr std::size_t kMostBlocks = 255;  // What a lane of byte counts can hold.
    const __m128i pattern = _mm_set1_epi8(wanted);
    std::size_t at = 0;
    std::size_t count = 0;
    while (bytes.size() - at >= kBlock) {
        const std::size_t blocks = std::min((bytes.size() - at) / kBlock, kMostBlocks);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t i = 0; i < blocks; ++i, at += kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
            // A match compares as 0xFF, which is -1, so subtracting it adds one to its lane. After
            // 255 blocks a lane may hold 255, and one more would wrap it to 0.
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, pattern));
        }
        // Adds the eight lanes of each half into a sum of at most 8 * 255 = 2040, which the low
        // word of that half holds.
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count +=
            static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    return count + static_cast<std::size_t>(std::ranges::count(bytes.substr(at), wanted));
}

}  // namespace

class XmlTree::Builder final : public XmlHandler {
public:
    /// Takes room for the most that the bytes can hold. What is not used is never touched, while growing would copy.
    Builder(XmlTree& tree, std::string_view bytes) : m_tree(tree) {
        tree.m_nodes.reserve(std::min(CountOf(bytes, '<'), bytes.size() / 4));
        tree.m_text.reserve(bytes.size());
    }

    HRESULT StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
        const NodeId element = AddNode(Kind::Element, Intern(name), {});
        for (const XmlAttribute& attribute : attributes) {
            // The binding takes the current count as the index of its attribute, so it must come
            // before `AddAttribute`.
            if (const auto prefix = attribute.DeclaredPrefix()) Bind(*prefix, {element, SizeOf(m_tree.m_attributes)});
            AddAttribute(Intern(attribute.name), attribute.value);
        }
        // `m_previousSibling` is the element last closed under the same parent. In
        // `<a><b/><c/></a>` the end of b leaves 1 there, so the start of c sets the `nextSibling`
        // of node 1 to 2.
        if (m_previousSibling != kNone) m_tree.m_nodes[m_previousSibling].nextSibling = element;
        m_previousSibling = kNone;
        m_open = element;
        return S_OK;
    }

    HRESULT EndElement(const XmlName&) override {
        Node& element = m_tree.m_nodes[m_open];
        element.text.end = SizeOf(m_tree.m_text);
        element.end = SizeOf(m_tree.m_nodes);
        m_previousSibling = std::exchange(m_open, element.parent);
        return S_OK;
    }

    HRESULT EndPrefixMapping(StringView prefix) override {
        // From the next node on the prefix has its outer binding again, or `kNone`. The stack
        // keeps no prefixes, so mappings must end in the reverse order of their declarations.
        m_tree.m_bindings.find(prefix)->second.push_back({SizeOf(m_tree.m_nodes), m_hiddenDeclarations.back()});
        m_hiddenDeclarations.pop_back();
        return S_OK;
    }

    HRESULT Characters(StringView text) override {
        m_tree.m_text += text;
        return S_OK;
    }

    HRESULT CData(StringView text) override {
        // CDATA has a node of its own, yet its text goes into the common string and so also counts
        // in the text of the open elements.
        AddNode(Kind::CData, {}, text);
        return S_OK;
    }

    HRESULT Comment(StringView text) override { return AddRemark(Kind::Comment, text); }

    HRESULT ProcessingInstruction(StringView target, StringView data) override {
        return AddRemark(Kind::ProcessingInstruction, String(target).append(data.empty() ? u"" : u" ").append(data));
    }

private:
    struct TextHash : std::hash<StringView> {
        using is_transparent = void;
    };

    static UINT SizeOf(const auto& container) noexcept { return static_cast<UINT>(container.size()); }

    static Stretch Append(String& all, StringView text) {
        const UINT begin = SizeOf(all);
        if (text.empty()) return {begin, begin};  // Every element, which is not worth a call.
        return {begin, SizeOf(all += text)};
    }

    StoredName Intern(const XmlName& name) {
        if (name.uriId >= m_tree.m_uris.size()) m_tree.m_uris.resize(name.uriId + 1);
        if (!name.uri.empty() && m_tree.m_uris[name.uriId].empty()) m_tree.m_uris[name.uriId] = name.uri;

        // Index 0 of `m_names` is the empty name of nodes without one, so texts are numbered from
        // 1. A `nameId` of 0 finds 0 here and is looked up by its text.
        if (name.nameId < m_namesById.size() && m_namesById[name.nameId] != 0)
            return {m_namesById[name.nameId], name.uriId};
        const UINT stored = InternText(name.qualifiedName);
        if (name.nameId != 0) {
            if (name.nameId >= m_namesById.size()) m_namesById.resize(name.nameId + 1);
            m_namesById[name.nameId] = stored;
        }
        return {stored, name.uriId};
    }

    UINT InternText(StringView qualifiedName) {
        if (const UINT* recent = m_recentNames.Find(qualifiedName)) return *recent;
        auto known = m_nameIds.find(qualifiedName);
        if (known == m_nameIds.end()) {
            known = m_nameIds.emplace(qualifiedName, SizeOf(m_tree.m_names)).first;
            const auto localStart =
                static_cast<UINT>(qualifiedName.size() - XmlName{qualifiedName, {}}.LocalName().size());
            m_tree.m_names.push_back({String(qualifiedName), localStart});
        }
        m_recentNames.Keep(qualifiedName, known->second);
        return known->second;
    }

    void Bind(StringView prefix, Binding binding) {
        std::vector<Binding>& history = m_tree.m_bindings[String(prefix)];
        m_hiddenDeclarations.push_back(history.empty() ? kNone : history.back().attribute);
        history.push_back(binding);
    }

    NodeId AddNode(Kind kind, StoredName name, StringView text) {
        const NodeId node = SizeOf(m_tree.m_nodes);
        // `node + 1` is final for a node that contains nothing; `EndElement` replaces it for
        // elements. The attributes of this node must be added before the next node, whose
        // `firstAttribute` ends their range.
        m_tree.m_nodes.push_back(
            {name, Append(m_tree.m_text, text), m_open, kNone, node + 1, SizeOf(m_tree.m_attributes), kind});
        return node;
    }

    void AddAttribute(StoredName name, StringView value) {
        m_tree.m_attributes.push_back({name, Append(m_tree.m_values, value)});
    }

    HRESULT AddRemark(Kind kind, StringView content) {
        // Remarks outside the document element are dropped, which keeps that element at `kRoot`.
        if (m_open == kNone) return S_OK;
        AddNode(kind, {}, {});
        AddAttribute({}, content);
        return S_OK;
    }

    XmlTree& m_tree;
    boost::unordered_flat_map<String, UINT, TextHash, std::equal_to<>> m_nameIds;
    RecentTexts<UINT> m_recentNames;
    std::vector<UINT> m_namesById{0};  ///< For each `XmlName::nameId`, where its text is kept; 0 before it is met.
    std::vector<UINT> m_hiddenDeclarations;  ///< For each one in scope, what its prefix was bound by before.
    NodeId m_open = kNone;
    NodeId m_previousSibling = kNone;
};

HRESULT XmlTree::Parse(std::string_view bytes, std::shared_ptr<const XmlTree>& tree, XmlError* error,
                       bool isUtf8) noexcept try {
    tree.reset();
    // Without entities no count or offset can exceed the number of bytes.
    if (bytes.size() >= kNone) return E_OUTOFMEMORY;
    auto parsed = std::make_shared<XmlTree>();
    Builder builder(*parsed, bytes);
    RETURN_IF_FAILED(ParseXml(bytes, builder, error, {isUtf8, kDeepestNesting}));
    // A parse that succeeds without any element still fails here, so a tree that is handed out has
    // a `kRoot`.
    if (parsed->m_nodes.empty()) return kIllFormedXml;
    tree = std::move(parsed);
    return S_OK;
}
CATCH_RETURN

std::optional<StringView> XmlTree::LookupNamespace(NodeId element, StringView prefix) const noexcept {
    const auto found = m_bindings.find(prefix);
    if (element == kNone || found == m_bindings.end()) return std::nullopt;
    const std::vector<Binding>& history = found->second;
    // Two entries can start at one node, when a declaration ends just before an element that
    // declares the prefix anew. `upper_bound` passes both, so the later one counts.
    const auto later = std::ranges::upper_bound(history, element, {}, &Binding::from);
    if (later == history.begin() || later[-1].attribute == kNone) return std::nullopt;
    return Part(m_values, m_attributes[later[-1].attribute].value);
}

}  // namespace vemo
