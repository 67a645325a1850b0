#include "platform/xml/scanner_events.h"

#include <cstdint>
#include <cstdlib>

#include "platform/text/short_texts.h"
#include "platform/xml/utf8_transcoder.h"

namespace vemo {
namespace {

using namespace xercesc;

/// Goes past `operator new`, which a host may have replaced: Xerces-C is not written to survive `std::bad_alloc`.
struct MallocHeap final : MemoryManager {
    MemoryManager* getExceptionMemoryManager() override { return this; }
    void* allocate(XMLSize_t size) override {
        if (void* block = std::malloc(size)) return block;
        throw OutOfMemoryException();
    }
    void deallocate(void* block) override { std::free(block); }
};

bool IsVersionNumber(StringView version) noexcept {
    return version.size() > 2 && version.starts_with(u"1.") && std::ranges::all_of(version.substr(2), IsDigit);
}

MemoryManager* StartXerces() {
    // Never destroyed: a host may release a reader while the process exits.
    alignas(MallocHeap) static std::byte storage[sizeof(MallocHeap)];
    auto* heap = ::new (storage) MallocHeap;
    XMLPlatformUtils::Initialize(XMLUni::fgXercescDefaultLocale, nullptr, nullptr, heap);
    AddValidUtf8Encoding();
    return heap;
}

/// At loading, not on first use: Xerces-C ends the process when memory runs out while it starts.
MemoryManager* const kHeap = StartXerces();

}  // namespace

MemoryManager* XercesHeap() noexcept { return kHeap; }

ScannerEvents::ScannerEvents(XMLScanner& scanner, GrammarResolver& grammars, XmlHandler& handler,
                             std::size_t deepestNesting, NamespaceScopes::UriLifetime uriLifetime)
    : m_scanner(scanner),
      m_handler(handler),
      m_deepestNesting(deepestNesting),
      m_scopes(uriLifetime),
      // The memory parse keeps its URIs for the whole document, and its scanner one declaration for each name; the
      // scan of a file forgets both between the children of the root.
      m_knowsElements(uriLifetime == NamespaceScopes::UriLifetime::Parse) {
    scanner.setURIStringPool(grammars.getStringPool());
    scanner.setDocHandler(this);
    scanner.setErrorReporter(this);
    scanner.setDoNamespaces(false);  // See `NamespaceScopes`.
    scanner.setLoadExternalDTD(false);
    scanner.setLoadSchema(false);
    scanner.setDisableDefaultEntityResolution(true);
}

void ScannerEvents::Refuse(StringView reason) {
    const Locator& position = *m_scanner.getLocator();
    m_error = {String(reason), position.getLineNumber(), position.getColumnNumber()};
    throw Stop{kIllFormedXml};
}

XmlName ScannerEvents::Resolved(const std::optional<XmlName>& name) {
    if (!name) Refuse(u"a name is malformed or has an undeclared prefix");
    return *name;
}

const XmlName& ScannerEvents::OpenElement(const XMLElementDecl& element) {
    // A document names few elements, each start tag of a name with the same declaration. Its name then needs neither
    // measuring nor resolving again until a namespace is declared or its declaration ends.
    KnownElement* known = nullptr;
    if (m_knowsElements) {
        known = &m_knownElements[(reinterpret_cast<std::uintptr_t>(&element) >> 4) % m_knownElements.size()];
        if (known->element == &element && known->scope == m_scopes.Scope())
            return m_openElements.emplace_back(known->name);
    }
    XmlName name = Resolved(m_scopes.ElementName(element.getFullName()));
    if (known) {
        name.nameId = m_nameIds.try_emplace(&element, static_cast<UINT>(m_nameIds.size() + 1)).first->second;
        *known = {&element, m_scopes.Scope(), name};
    }
    m_openElements.push_back(name);
    return m_openElements.back();
}

void ScannerEvents::DeclareNamespaces() {
    for (const XmlAttribute& attribute : m_attributes) {
        const auto prefix = attribute.DeclaredPrefix();
        if (!prefix) continue;
        if (!m_scopes.Declare(*prefix, attribute.value)) Refuse(u"illegal namespace declaration");
        m_declarations.push_back({String(*prefix), m_depth});
        Check(m_handler.StartPrefixMapping(*prefix, attribute.value));
    }
}

void ScannerEvents::ResolveAttributes() {
    for (XmlAttribute& attribute : m_attributes) {
        XmlName& name = attribute.name;
        const StringView qualifiedName = name.qualifiedName;
        if (qualifiedName.size() > kLongestKnownAttribute) {
            name = Resolved(m_scopes.AttributeName(qualifiedName));
            continue;
        }
        // Few names are in use at once, and their lengths and last letters mostly tell them apart.
        KnownAttribute& known =
            m_knownAttributes[(qualifiedName.size() + qualifiedName.back()) % m_knownAttributes.size()];
        if (known.scope != m_scopes.Scope() || known.size != qualifiedName.size() ||
            !IsSameShort(known.name.data(), qualifiedName.data(), qualifiedName.size())) {
            name = Resolved(m_scopes.AttributeName(qualifiedName));
            std::ranges::copy(qualifiedName, known.name.begin());
            known.size = static_cast<BYTE>(qualifiedName.size());
            known.scope = m_scopes.Scope();
            known.uri = name.uri;
            known.uriId = name.uriId;
            continue;
        }
        name.uri = known.uri;
        name.uriId = known.uriId;
    }
    // The scanner has compared the names as they are spelled, but two prefixes may stand for one namespace.
    if (m_attributes.size() < 2) return;
    m_expandedNames.clear();
    for (const XmlAttribute& attribute : m_attributes) {
        if (!attribute.name.uri.empty()) m_expandedNames.emplace_back(attribute.name.uriId, attribute.name.LocalName());
    }
    if (m_expandedNames.size() < 2) return;
    std::ranges::sort(m_expandedNames);
    if (std::ranges::adjacent_find(m_expandedNames) != m_expandedNames.end()) Refuse(u"duplicate attribute");
}

void ScannerEvents::startElement(const XMLElementDecl& element, unsigned uriId, const XMLCh* prefix,
                                 const RefVectorOf<XMLAttr>& attributes, XMLSize_t count, bool isEmpty, bool isRoot) {
    if (++m_depth > m_deepestNesting) Refuse(u"elements are nested too deeply");
    CheckAttributeCount(count);
    m_attributes.clear();
    bool mayDeclare = false;
    for (XMLSize_t i = 0; i < count; ++i) {
        const XMLAttr& source = *attributes.elementAt(i);
        const StringView qualifiedName = source.getQName();
        mayDeclare |= qualifiedName.starts_with(kDeclarationPrefix);
        m_attributes.push_back({{qualifiedName, {}}, source.getValue()});
    }
    if (count > 0) {  // Most tags have none.
        if (mayDeclare) DeclareNamespaces();
        ResolveAttributes();
    }
    Check(m_handler.StartElement(OpenElement(element), m_attributes));
    if (isEmpty) endElement(element, uriId, isRoot, prefix);
}

void ScannerEvents::endElement(const XMLElementDecl& element, unsigned, bool, const XMLCh*) {
    // The scanner has matched the end tag with the start tag, whose declarations are still in force.
    XmlName& name = m_openElements.back();
    if (!m_knowsElements) name.qualifiedName = element.getFullName();
    Check(m_handler.EndElement(name));
    m_openElements.pop_back();
    for (; !m_declarations.empty() && m_declarations.back().depth == m_depth; m_declarations.pop_back()) {
        m_scopes.Undeclare(m_declarations.back().prefix);
        Check(m_handler.EndPrefixMapping(m_declarations.back().prefix));
    }
    --m_depth;
}

void ScannerEvents::docCharacters(const XMLCh* text, XMLSize_t length, bool isCData) {
    if (m_depth > 0) Check(isCData ? m_handler.CData({text, length}) : m_handler.Characters({text, length}));
}

void ScannerEvents::XMLDecl(const XMLCh* version, const XMLCh*, const XMLCh*, const XMLCh*) {
    // The scanner takes whatever begins with "1.".
    if (!IsVersionNumber(ViewToNul(version))) Refuse(u"malformed XML version number");
}

void ScannerEvents::error(unsigned, const XMLCh*, ErrTypes type, const XMLCh* text, const XMLCh*, const XMLCh*,
                          XMLFileLoc line, XMLFileLoc column) {
    if (type != ErrType_Fatal) return;
    m_error = {text && *text ? text : u"the document is not well-formed", line, column};
    throw Stop{kIllFormedXml};
}

}  // namespace vemo
