/*
 * Turns a subtree of a parsed tree back into markup that can stand alone. One recursive pass
 * writes the elements and, on the way, collects the prefixes that are used but not declared within
 * the subtree. Only after that pass is the full set known, so the missing declarations are then
 * inserted into the top start tag that has already been written. The free functions at the end do
 * the escaping for text and attribute values.
 */
#include "xml/markup.h"

#include <set>

#include "hubkit/format.h"
#include "hubkit/xml_vocabulary.h"

namespace vemo {
namespace {

using NodeId = XmlTree::NodeId;

// A parser would turn a line break or a tab that stood as it is into something else.
constexpr StringView kEscapedInText = u"&<>\r";
constexpr StringView kEscapedInValue = u"&<>\"\t\n\r";

/// The tree's limit on nesting bounds the recursion.
class TreeMarkup {
public:
    // Keeps a reference to the tree and string views into it, so the tree must outlive this
    // object.
    TreeMarkup(const XmlTree& tree, NodeId top) : m_tree(tree), m_top(top) {}

    String Write() && {
        WriteElement(m_top);
        String declarations;
        for (const StringView prefix : m_outerPrefixes) {
            // The search starts at the parent, because what the top element declares itself is
            // already in its tag. A prefix with no URI out there, such as the empty one without a
            // default namespace, gets no declaration.
            const auto uri = m_tree.LookupNamespace(m_tree.Parent(m_top), prefix);
            if (uri && !uri->empty()) AppendDeclaration(declarations, prefix, *uri, kEscapedInValue);
        }
        // Just behind the opening name: for "<p:a" that is 1 + 3, so the declarations go in at
        // offset 4, before the element's own attributes.
        m_markup.insert(1 + m_tree.Name(m_top).qualifiedName.size(), declarations);
        return std::move(m_markup);
    }

private:
    void Use(StringView prefix) {
        // Judged while the element is open: a prefix that only a sibling declares still counts as
        // an outer one.
        if (!m_declared.contains(prefix)) m_outerPrefixes.insert(prefix);
    }

    void NoteUsedPrefixes(NodeId element) {
        Use(m_tree.Name(element).Prefix());
        for (const XmlAttribute attribute : m_tree.Attributes(element)) {
            const XmlName& name = attribute.name;
            // An attribute without a prefix is in no namespace, unlike an element, whose empty
            // prefix stands for the default one.
            if (!name.Prefix().empty()) Use(name.Prefix());
            // The value is itself a qualified name: "p:T" needs p although no tag or attribute
            // name may mention it, and a bare "T" needs the default namespace.
            if (name.uri == View(c_bstr_xml_ns_xsi) && name.LocalName() == View(c_bstr_xml_attr_type))
                Use(XmlName{attribute.value, {}}.Prefix());
        }
    }

    void WriteElement(NodeId element) {
        const StringView name = m_tree.Name(element).qualifiedName;
        m_markup.append(u"<").append(name);
        for (const XmlAttribute attribute : m_tree.Attributes(element)) {
            AppendAttribute(m_markup, attribute.name.qualifiedName, attribute.value, kEscapedInValue);
            if (const auto prefix = attribute.DeclaredPrefix()) m_declared.insert(*prefix);
        }
        // Comes after the loop has entered all declarations of this tag, since a tag may use a
        // prefix ahead of the attribute that declares it.
        NoteUsedPrefixes(element);

        // Ids run in document order and End is the id just past the subtree, so element + 1 means
        // that there are no child nodes.
        if (m_tree.End(element) == element + 1 && m_tree.Text(element).empty()) {
            m_markup += u"/>";
        } else {
            m_markup += u'>';
            WriteContent(element);
            m_markup.append(u"</").append(name) += u'>';
        }
        for (const XmlAttribute attribute : m_tree.Attributes(element)) {
            // Erases a single entry by iterator. Erasing by key would also drop the same prefix as
            // declared by an enclosing element that is still open.
            if (const auto prefix = attribute.DeclaredPrefix()) m_declared.erase(m_declared.find(*prefix));
        }
    }

    /// The element's own text is what lies between that of its children.
    void WriteContent(NodeId element) {
        StringView rest = m_tree.Text(element);
        for (NodeId child = element + 1; child < m_tree.End(element); child = m_tree.End(child)) {
            const StringView inner = m_tree.Text(child);
            // A child's text is a view into its parent's text, so the pointer difference is its
            // offset. With "abXcd" and a child holding "X", "ab" is written, then the child, and
            // "cd" is left for the next round.
            const std::size_t before = inner.data() - rest.data();
            AppendEscaped(m_markup, rest.substr(0, before), kEscapedInText);
            WriteNode(child);
            rest.remove_prefix(before + inner.size());
        }
        AppendEscaped(m_markup, rest, kEscapedInText);
    }

    void WriteNode(NodeId node) {
        const auto enclose = [&](StringView open, StringView content, StringView close) {
            m_markup.append(open).append(content).append(close);
        };
        // Comments and processing instructions carry their whole content as the value of their
        // first attribute.
        const auto remark = [&] { return (*m_tree.Attributes(node).begin()).value; };
        switch (m_tree.KindOf(node)) {
            case XmlTree::Kind::Element: return WriteElement(node);
            case XmlTree::Kind::CData: return enclose(u"<![CDATA[", m_tree.Text(node), u"]]>");
            case XmlTree::Kind::Comment: return enclose(u"<!--", remark(), u"-->");
            case XmlTree::Kind::ProcessingInstruction: return enclose(u"<?", remark(), u"?>");
        }
    }

    const XmlTree& m_tree;
    const NodeId m_top;
    String m_markup;
    std::multiset<StringView> m_declared;  ///< By the open elements, from the top one down.
    std::set<StringView> m_outerPrefixes;
};

}  // namespace

void AppendEscaped(String& markup, StringView text, StringView escaped) {
    for (std::size_t at = 0; (at = text.find_first_of(escaped)) != text.npos; text.remove_prefix(at + 1)) {
        const std::string_view entity = EntityFor(text[at]);
        markup.append(text.substr(0, at)).append(entity.begin(), entity.end());
        // A character without an entity becomes a decimal reference: a tab gives "&#9;".
        if (entity.empty()) markup += Format("&#{};", UINT{text[at]});
    }
    markup += text;
}

void AppendAttribute(String& markup, StringView qualifiedName, StringView value, StringView escaped) {
    markup.append(u" ").append(qualifiedName).append(u"=\"");
    AppendEscaped(markup, value, escaped);
    markup += u'"';
}

void AppendDeclaration(String& markup, StringView prefix, StringView uri, StringView escaped) {
    AppendAttribute(markup, prefix.empty() ? u"xmlns" : u"xmlns:" + String(prefix), uri, escaped);
}

String MarkupOf(const XmlTree& tree, NodeId element) { return TreeMarkup(tree, element).Write(); }

}  // namespace vemo
