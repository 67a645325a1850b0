/*
 * Checks the names of a tag, keeps the stack of open elements, and writes markup through a
 * Utf8Output made afresh for each call. A start tag passes fixed stages: its names are judged by
 * themselves, Open pushes the element and its declarations, the checks that need those scopes
 * follow, and the bytes go out last, so a refused tag leaves neither output nor state behind. The
 * end tag takes its name from the same stack. Calls that write content leave the stack alone.
 */
#include "xml/writer.h"

#include "hubkit/xml_values.h"
#include "platform/xml/sax.h"
#include "xml/attributes.h"
#include "xml/namespaces.h"
#include "xml/utf8_output.h"

namespace vemo {
namespace {

// The order counts: the overload for whole tags keeps the greater of two values, so Prefixed must
// come after Plain.
enum class Naming { Refused, Plain, Prefixed };

constexpr StringView kXmlns = u"xmlns";

/// A local name; without a namespace also a qualified name, such as "xml:lang". Namespaces are declared through the
/// list of declarations only, so that the writer knows them: no name has the prefix "xmlns".
Naming NamingOf(StringView name, StringView namespaceURI) noexcept {
    if (IsXmlLocalName(name)) return namespaceURI.empty() ? Naming::Plain : Naming::Prefixed;
    const std::size_t colon = name.find(u':');
    // A colon is accepted only without a namespace, since a name given with both would state its
    // namespace twice.
    if (!namespaceURI.empty() || colon == StringView::npos) return Naming::Refused;
    const StringView prefix = name.substr(0, colon);
    const bool isName = IsXmlLocalName(prefix) && IsXmlLocalName(name.substr(colon + 1)) && prefix != kXmlns;
    return isName ? Naming::Prefixed : Naming::Refused;
}

/// Prefixed when a name of the tag needs a prefix in force.
Naming NamingOf(StringView localName, StringView namespaceURI, const XMLAttributes* attributes,
                const XMLNamespaces* declarations) noexcept {
    Naming naming = NamingOf(localName, namespaceURI);
    // The element may also use a default namespace, so its lookup is left to Open, which fails if
    // the namespace is not in force. Attributes keep Prefixed, which makes WriteStartTag call
    // CanPrefix.
    if (naming == Naming::Prefixed && !namespaceURI.empty()) naming = Naming::Plain;  // Open finds its prefix.
    if (attributes) {
        for (const auto& [name, uri, value] : attributes->Items()) {
            // An attribute called "xmlns" would be read as a declaration that m_scopes knows
            // nothing of.
            const Naming attribute = name.view() == kXmlns ? Naming::Refused : NamingOf(name.view(), uri.view());
            if (attribute == Naming::Refused) return attribute;
            naming = std::max(naming, attribute);
        }
    }
    if (declarations) {
        for (const auto& [prefix, uri] : declarations->Items()) {
            const bool isName = prefix.empty() || IsXmlLocalName(prefix.view());
            if (!isName || !CanBindNamespace(prefix.view(), uri.view())) return Naming::Refused;
        }
    }
    return naming;
}

/// Whether a name comes twice. It sorts the names.
template <class Name>
bool HasRepeats(std::vector<Name>& names) {
    // Sorting puts equal names side by side, so comparing neighbours finds every repeat. The
    // callers pass lists built for this purpose, whose order does not matter.
    std::ranges::sort(names);
    return std::ranges::adjacent_find(names) != names.end();
}

void PutDeclarations(Utf8Output& out, const XMLNamespaces& declarations) noexcept {
    for (const auto& [prefix, uri] : declarations.Items()) {
        // An empty prefix declares the default namespace and adds nothing after " xmlns"; the
        // prefix "p" gives " xmlns:p='...'".
        out.Markup(prefix.empty() ? " xmlns" : " xmlns:").Escaped(prefix.view());
        out.Markup("='").EscapedValue(uri.view()).Markup("'");
    }
}

}  // namespace

template <class Fill>
HRESULT XMLWriter::Write(Fill fill) noexcept {
    // The output lives for this call only, so the bytes are flushed before it returns, and a
    // failed write does not carry over into the next call.
    if (!m_stream) return E_UNEXPECTED;
    Utf8Output out(*m_stream, m_normalizeLineBreaks);
    fill(out);
    return out.Flush();
}

HRESULT XMLWriter::Open(StringView localName, StringView namespaceURI, const XMLNamespaces* declarations) noexcept {
    const std::size_t depth = m_open.size();
    HRESULT result = E_INVALIDARG;
    try {
        // The marks are taken before anything is added, so Close can cut both lists back to them.
        // With "a" open and "p:b" inside it, m_openNames is "ap:b" and the marks for the names are
        // 0 and 1.
        m_open.push_back({m_openNames.size(), m_scopes.Count()});
        if (declarations) {
            // Declared before the lookup below, so that an element can use a prefix that its own
            // tag declares.
            for (const auto& [prefix, uri] : declarations->Items()) m_scopes.Declare(prefix.view(), uri.view());
        }
        const String* prefix = namespaceURI.empty() ? nullptr : m_scopes.LookupPrefix(namespaceURI);
        if (prefix || namespaceURI.empty()) {
            if (prefix && !prefix->empty()) m_openNames.append(prefix->c_str()) += u':';
            m_openNames += localName;
            return S_OK;
        }
    } catch (...) {
        result = CurrentExceptionResult();
    }
    // Reached when the namespace has no prefix in force or an allocation failed. If push_back
    // itself threw, there is no new entry, and Close would remove the parent instead.
    if (m_open.size() > depth) Close();
    return result;
}

void XMLWriter::Close() noexcept {
    // Needs an open element. The names and declarations are cut while the entry that holds their
    // marks still exists.
    m_openNames.erase(m_open.back().nameStart);
    m_scopes.CutTo(m_open.back().declarationCount);
    m_open.pop_back();
}

bool XMLWriter::IsBound(StringView qualifiedName) const noexcept {
    const std::size_t colon = qualifiedName.find(u':');
    return colon == StringView::npos || m_scopes.Binds(qualifiedName.substr(0, colon));
}

bool XMLWriter::CanPrefix(StringView localName, const XMLAttributes* attributes) const noexcept {
    // Runs after Open, so the declarations of the tag itself count. A default namespace does not
    // apply to attributes in XML, hence the separate kind of lookup for them.
    if (!IsBound(localName)) return false;
    return !attributes || std::ranges::all_of(attributes->Items(), [&](const XMLAttributes::Attribute& attribute) {
        return attribute.namespaceURI.empty()
                   ? IsBound(attribute.localName.view())
                   : m_scopes.LookupPrefix(attribute.namespaceURI.view(), NamespaceMap::kForAttribute) != nullptr;
    });
}

std::pair<StringView, StringView> XMLWriter::ExpandedName(StringView name, StringView namespaceURI) const noexcept {
    const std::size_t colon = name.find(u':');
    // Brings both ways of naming an attribute to one form. With "p" bound to "urn:a", the name
    // "p:x" without a namespace and the name "x" with "urn:a" both give {"urn:a", "x"}. The views
    // point into the arguments and m_scopes, so they hold only while those stay unchanged.
    if (!namespaceURI.empty() || colon == StringView::npos) return {namespaceURI, name};
    const StringView prefix = name.substr(0, colon);
    const String* uri = m_scopes.LookupUri(prefix);
    return {uri ? StringView(*uri) : prefix == u"xml" ? kXmlNamespaceUri : prefix, name.substr(colon + 1)};
}

HRESULT XMLWriter::CheckNamedOnce(const XMLAttributes* attributes, const XMLNamespaces* declared) const noexcept try {
    // A single entry cannot repeat, so common tags allocate nothing here. The lists can throw when
    // memory runs out, which the function's try block turns into a failure that makes
    // WriteStartTag close the element again.
    if (declared && declared->Items().size() > 1) {
        std::vector<StringView> prefixes;
        for (const auto& [prefix, uri] : declared->Items()) prefixes.push_back(prefix.view());
        if (HasRepeats(prefixes)) return E_INVALIDARG;
    }
    if (attributes && attributes->Items().size() > 1) {
        std::vector<std::pair<StringView, StringView>> names;
        for (const auto& [name, uri, value] : attributes->Items())
            names.push_back(ExpandedName(name.view(), uri.view()));
        if (HasRepeats(names)) return E_INVALIDARG;
    }
    return S_OK;
}
CATCH_RETURN

void XMLWriter::PutAttributes(Utf8Output& out, const XMLAttributes& attributes) const noexcept {
    // The prefix is dereferenced without a test: WriteStartTag comes here only after CanPrefix has
    // found one for each namespace of the attributes.
    for (const auto& [localName, namespaceURI, value] : attributes.Items()) {
        out.Markup(" ");
        // Single quotes, as our documents always had them: hosts find values in them by plain text search.
        if (!namespaceURI.empty())
            out.Escaped(*m_scopes.LookupPrefix(namespaceURI.view(), NamespaceMap::kForAttribute)).Markup(":");
        out.Escaped(localName.view()).Markup("='").EscapedValue(value.view()).Markup("'");
    }
}

HRESULT XMLWriter::WriteStartTag(BSTR localName, BSTR namespaceURI, IXMLAttributes* attributes,
                                 IXMLNamespaces* namespaces, VARIANT_BOOL empty) noexcept try {
    if (!m_stream) return E_UNEXPECTED;
    ComPtr<XMLAttributes> attributeList;
    ComPtr<XMLNamespaces> declarations;
    if (attributes) RETURN_IF_FAILED(XMLAttributes::From(attributes, attributeList));
    if (namespaces) RETURN_IF_FAILED(XMLNamespaces::From(namespaces, declarations));
    // Nothing has been changed up to here, so a refusal can simply return. Once Open has
    // succeeded, each refusal must go through Close.
    const Naming naming = NamingOf(View(localName), View(namespaceURI), attributeList.get(), declarations.get());
    if (naming == Naming::Refused) return E_INVALIDARG;
    RETURN_IF_FAILED(Open(View(localName), View(namespaceURI), declarations.get()));
    // CheckNamedOnce expands prefixes through m_scopes, so it comes after Open and only when the
    // prefixes are known to be bound.
    const bool canPrefix = naming != Naming::Prefixed || CanPrefix(View(localName), attributeList.get());
    if (const HRESULT checked = canPrefix ? CheckNamedOnce(attributeList.get(), declarations.get()) : E_INVALIDARG;
        FAILED(checked)) {
        Close();
        return checked;
    }

    const HRESULT result = Write([&](Utf8Output& out) {
        // Attributes first, then declarations: hosts compare our tags byte for byte with those older writers gave.
        out.Markup("<").Escaped(InnermostName());
        if (attributeList) PutAttributes(out, *attributeList);
        if (declarations) PutDeclarations(out, *declarations);
        out.Markup(empty ? "/>" : ">");
    });
    // An empty element is complete with its "/>". Any other stays open even if the write failed,
    // until WriteEndTag.
    if (empty) Close();
    return result;
}
CATCH_RETURN

HRESULT XMLWriter::WriteEndTag() noexcept {
    if (m_open.empty()) return E_UNEXPECTED;
    // The name is read from the stack, so it must be written before Close removes it. The element
    // is closed whatever the write answers.
    const HRESULT result = Write([&](Utf8Output& out) { out.Markup("</").Escaped(InnermostName()).Markup(">"); });
    Close();
    return result;
}

HRESULT XMLWriter::LookupPrefix(BSTR namespaceURI, BSTR* prefix) noexcept {
    if (!namespaceURI || !prefix) return E_POINTER;
    *prefix = nullptr;
    // Searches the scopes open at this moment, so the answer can change with each start or end
    // tag.
    const String* found = m_scopes.LookupPrefix(View(namespaceURI));
    return found ? CopyOut(*found, prefix) : E_INVALIDARG;
}

HRESULT XMLWriter::WriteText(BSTR text) noexcept {
    return Write([&](Utf8Output& out) { out.Escaped(View(text)); });
}

HRESULT XMLWriter::WriteCDATA(BSTR text) noexcept {
    return Write([&](Utf8Output& out) { out.Markup("<![CDATA[").CData(View(text)).Markup("]]>"); });
}

// Neither escaped nor checked: hosts write markup they made themselves, declarations and whole elements.
HRESULT XMLWriter::WriteRaw(BSTR xml) noexcept {
    // The argument is tested only when there is a stream; without one, Write answers E_UNEXPECTED
    // whatever was passed. WriteBinary keeps the same order.
    if (m_stream) RETURN_IF_NULL(xml);
    return Write([&](Utf8Output& out) { out.Raw(View(xml)); });
}

HRESULT XMLWriter::WriteMarkup(std::string_view ascii) noexcept {
    return Write([&](Utf8Output& out) { out.Markup(ascii); });
}

HRESULT XMLWriter::WriteScalar(const VARIANT& value) noexcept {
    if (!m_stream) return E_UNEXPECTED;
    XmlScalarText text;
    // Formatted before any output is made, so a value that cannot be formatted writes nothing. The
    // text then goes out without escaping.
    RETURN_IF_FAILED(text.Format(value));
    return WriteMarkup(text.view());
}

HRESULT XMLWriter::WriteBinary(SAFEARRAY** bytes) noexcept {
    if (m_stream) RETURN_IF_NULL(bytes);
    return Write([&](Utf8Output& out) { out.Base64(XmlBytesOf(*bytes)); });
}

HRESULT XMLWriter::WriteVariant(const VARIANT* value) noexcept {
    // Comes before the switch so that an empty value, which writes nothing and succeeds, still
    // fails when there is no stream.
    if (!m_stream) return E_UNEXPECTED;
    RETURN_IF_NULL(value);
    switch (value->vt) {
        case VT_EMPTY:
        case VT_NULL: return S_OK;
        case VT_BSTR: return WriteText(value->bstrVal);
        case kByteArrayType: return Write([&](Utf8Output& out) { out.Base64(XmlBytesOf(value->parray)); });
        default: return WriteScalar(*value);
    }
}

}  // namespace vemo
