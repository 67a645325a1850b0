#include "xml/reader.h"

#include "hubkit/format.h"
#include "module/report_error.h"
#include "streams/memory_blob_stream.h"
#include "xml/attributes.h"
#include "xml/markup.h"
#include "xml/namespaces.h"

namespace vemo {
namespace {

/// The line of an error, or the part of a long one that lies around it. Good for any encoding that extends ASCII, and
/// of UTF-16 it leaves the ASCII readable.
String SourceText(std::string_view bytes, const XmlError& error) {
    constexpr std::size_t kReach = 200;
    for (ULONGLONG line = 1; line < error.line && !bytes.empty(); ++line)
        bytes.remove_prefix(std::min(bytes.find('\n'), bytes.size() - 1) + 1);
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    const std::size_t start = std::min<std::size_t>(error.column > kReach ? error.column - kReach : 0, bytes.size());
    String text = ToUtf16(bytes.substr(start, 2 * kReach));
    std::erase(text, u'\0');
    return text;
}

HRESULT YesOrNo(bool yes, VARIANT_BOOL* answer) noexcept {
    if (answer) *answer = ToVariantBool(yes);
    return yes ? S_OK : S_FALSE;
}

}  // namespace

void XMLReader::StandOnRoot(std::shared_ptr<const XmlTree> tree) noexcept {
    m_tree = std::move(tree);
    m_element = m_tree ? XmlTree::kRoot : XmlTree::kNone;
}

HRESULT XMLReader::Load(std::string_view bytes, bool isUtf8) noexcept try {
    StandOnRoot(nullptr);
    std::shared_ptr<const XmlTree> tree;
    XmlError error;
    const HRESULT result = XmlTree::Parse(bytes, tree, &error, isUtf8);
    StandOnRoot(std::move(tree));
    if (SUCCEEDED(result) || result == E_OUTOFMEMORY) return result;
    if (error.reason.empty())
        return ReportError(*this, E_UNEXPECTED, u"Unexpected failure parsing xml stream.", IXMLReader::kIID);

    const String message = FormatMessage(LoadString(StringId::XmlParsingFailed),
                                         {error.reason, Format("{}", error.column), SourceText(bytes, error)});
    return ReportError(*this, E_FAIL, message, IXMLReader::kIID);
}
CATCH_RETURN

HRESULT XMLReader::ReadFrom(IUnknown* source) noexcept {
    RETURN_IF_NULL(source);
    StandOnRoot(nullptr);
    const auto stream = Query<IStream>(source);
    if (!stream) return E_INVALIDARG;
    std::string copy;
    std::string_view bytes;
    RETURN_IF_FAILED(ReadRest(*stream, copy, bytes));
    return Load(bytes, kAsDeclared);
}

HRESULT XMLReader::LoadXML(BSTR xml) noexcept try {
    StandOnRoot(nullptr);
    return Load(ToUtf8(View(xml)), kUtf8);
}
CATCH_RETURN

HRESULT XMLReader::InitFromDocument(IUnknown* document) noexcept {
    const auto other = ImplementationOf<XMLReader>(document);
    StandOnRoot(other ? other->m_tree : nullptr);
    return HasElement() ? S_OK : E_INVALIDARG;
}

HRESULT XMLReader::get_LocalName(BSTR* localName) noexcept {
    RETURN_IF_FAILED(Prepare(localName));
    return CopyOut(m_tree->LocalName(m_element), localName);
}

HRESULT XMLReader::get_NamespaceURI(BSTR* namespaceURI) noexcept {
    RETURN_IF_FAILED(Prepare(namespaceURI));
    return CopyOut(m_tree->Name(m_element).uri, namespaceURI);
}

HRESULT XMLReader::get_Prefix(BSTR* prefix) noexcept {
    RETURN_IF_FAILED(Prepare(prefix));
    return CopyOut(m_tree->Prefix(m_element), prefix);
}

template <class List, class I>
HRESULT XMLReader::MakeList(I** list) noexcept try {
    RETURN_IF_FAILED(Prepare(list));
    const auto made = Make<List>();
    RETURN_IF_FAILED(made->InitFromNode(static_cast<IXMLReader*>(this)));
    return made.CopyTo(list);
}
CATCH_RETURN

HRESULT XMLReader::get_Namespaces(IXMLNamespaces** namespaces) noexcept { return MakeList<XMLNamespaces>(namespaces); }

HRESULT XMLReader::get_Attributes(IXMLAttributes** attributes) noexcept { return MakeList<XMLAttributes>(attributes); }

HRESULT XMLReader::LookupNamespaceURI(BSTR prefix, BSTR* namespaceURI) noexcept {
    if (!prefix || !namespaceURI) return E_POINTER;
    *namespaceURI = nullptr;
    const auto uri = HasElement() ? m_tree->LookupNamespace(m_element, View(prefix)) : std::nullopt;
    return uri ? CopyOut(*uri, namespaceURI) : E_INVALIDARG;
}

HRESULT XMLReader::HasElementChildren(VARIANT_BOOL* has) noexcept {
    return HasElement() ? YesOrNo(m_tree->FirstChild(m_element) != XmlTree::kNone, has) : E_UNEXPECTED;
}

HRESULT XMLReader::IsLastChild(VARIANT_BOOL* isLast) noexcept {
    return HasElement() ? YesOrNo(m_tree->NextSibling(m_element) == XmlTree::kNone, isLast) : E_UNEXPECTED;
}

HRESULT XMLReader::MoveTo(XmlTree::NodeId (XmlTree::*relative)(XmlTree::NodeId) const noexcept) noexcept {
    const XmlTree::NodeId target = HasElement() ? (*m_tree.*relative)(m_element) : XmlTree::kNone;
    return target == XmlTree::kNone ? E_UNEXPECTED : Store(m_element, target);
}

HRESULT XMLReader::CloseElement() noexcept {
    return HasElement() ? Store(m_element, m_tree->Parent(m_element)) : E_UNEXPECTED;
}

HRESULT XMLReader::ReadText(BSTR* text) noexcept {
    RETURN_IF_FAILED(Prepare(text));
    return CopyOut(m_tree->Text(m_element), text);
}

ElementMarks XMLReader::Marks() const {
    ElementMarks marks;
    for (const XmlAttribute attribute : Attributes())
        marks.Note(attribute.name.uri, attribute.name.LocalName(), attribute.value);
    if (marks.typePrefix) marks.typeNamespace = m_tree->LookupNamespace(m_element, *marks.typePrefix);
    return marks;
}

HRESULT XMLReader::ReadVariant(VARIANT* value) noexcept try {
    RETURN_IF_FAILED(Prepare(value));
    const ElementMarks marks = Marks();
    const auto type = marks.ValueType();
    if (!type) return E_FAIL;

    const StringView text = m_tree->Text(m_element);
    Variant read;
    if (type == VT_NULL) {
        read.vt = VT_NULL;
    } else if (!text.empty() || !marks.typeName.empty()) {
        RETURN_IF_FAILED(ParseXmlValue(text, *type, read));
    }
    *value = read.detach();
    return S_OK;
}
CATCH_RETURN

HRESULT XMLReader::ReadXML(BSTR* xml) noexcept try {
    RETURN_IF_FAILED(Prepare(xml));
    return CopyOut(MarkupOf(*m_tree, m_element), xml);
}
CATCH_RETURN

}  // namespace vemo
