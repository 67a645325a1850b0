// Between the scanners of Xerces-C and an `XmlHandler`. The scanners are driven directly: the SAX2 reader above them
// takes longer to make than a small document takes to parse, and tells neither the version nor the order of attributes.
#pragma once

#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>

#include <array>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "platform/xml/namespace_scopes.h"
#include "vemo/platform/bstring.h"

namespace vemo {

/// The heap of all that we make of Xerces-C. That library stays started for the life of the process, because
/// starting and ending it are not safe while other threads parse.
xercesc::MemoryManager* XercesHeap() noexcept;

class ScannerEvents final : xercesc::XMLDocumentHandler, xercesc::XMLErrorReporter {
public:
    ScannerEvents(xercesc::XMLScanner& scanner, xercesc::GrammarResolver& grammars, XmlHandler& handler,
                  std::size_t deepestNesting, NamespaceScopes::UriLifetime uriLifetime);

    /// Namespaces forbid a colon in the names of entities, notations and processing instructions.
    void CheckColonFree(const XMLCh* name) {
        if (ViewToNul(name).find(u':') != StringView::npos) Refuse(u"a name that is not a qualified one has a colon");
    }

    /// Makes a call on the scanner, and answers what became of it.
    template <class Scan>
    HRESULT Run(Scan scan) noexcept try {
        scan();
        return S_OK;
    } catch (const Stop& stop) {
        return stop.result;
    } catch (const xercesc::OutOfMemoryException&) {
        return E_OUTOFMEMORY;
    }
    CATCH_RETURN

    /// Ends the running call: the document is ill-formed at the scanner's position.
    [[noreturn]] void Refuse(StringView reason);

    void CheckAttributeCount(std::size_t count) {
        if (count > kMostXmlAttributes) Refuse(u"an element has too many attributes");
    }

    /// How many elements are open.
    std::size_t Depth() const noexcept { return m_depth; }

    XmlError& Error() noexcept { return m_error; }
    const XmlError& Error() const noexcept { return m_error; }

private:
    struct Stop {
        HRESULT result;
    };
    struct Declaration {
        String prefix;
        std::size_t depth;
    };
    static constexpr std::size_t kLongestKnownAttribute = 28;
    /// The name of an attribute as it was last resolved. A document gives its attributes few names, which then need no
    /// resolving again until a namespace is declared or ends.
    struct KnownAttribute {
        ULONGLONG scope = 0;
        StringView uri;
        UINT uriId = 0;
        BYTE size = 0;
        std::array<char16_t, kLongestKnownAttribute> name;
    };
    /// The name of an element declaration of the scanner, as it was last resolved.
    struct KnownElement {
        const xercesc::XMLElementDecl* element = nullptr;
        ULONGLONG scope = 0;
        XmlName name;
    };

    /// Every namespace declaration starts so, and few other names do.
    static constexpr StringView kDeclarationPrefix = u"xmlns";

    static void Check(HRESULT result) {
        if (FAILED(result)) throw Stop{result};
    }
    XmlName Resolved(const std::optional<XmlName>& name);
    /// Resolves the name of an element that starts, and keeps it until the element ends.
    const XmlName& OpenElement(const xercesc::XMLElementDecl& element);
    void DeclareNamespaces();
    void ResolveAttributes();

    void startElement(const xercesc::XMLElementDecl& element, unsigned uriId, const XMLCh* prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                      bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& element, unsigned uriId, bool isRoot, const XMLCh* prefix) override;
    void docCharacters(const XMLCh* text, XMLSize_t length, bool isCData) override;
    void docComment(const XMLCh* text) override { Check(m_handler.Comment(text)); }
    void docPI(const XMLCh* target, const XMLCh* data) override {
        CheckColonFree(target);
        Check(m_handler.ProcessingInstruction(target, ViewToNul(data)));
    }
    void XMLDecl(const XMLCh* version, const XMLCh*, const XMLCh*, const XMLCh*) override;
    void error(unsigned code, const XMLCh* domain, ErrTypes type, const XMLCh* text, const XMLCh*, const XMLCh*,
               XMLFileLoc line, XMLFileLoc column) override;

    void startDocument() override {}
    void endDocument() override {}
    void resetDocument() override {}
    void resetErrors() override {}
    void ignorableWhitespace(const XMLCh*, XMLSize_t, bool) override {}
    void startEntityReference(const xercesc::XMLEntityDecl&) override {}
    void endEntityReference(const xercesc::XMLEntityDecl&) override {}

    xercesc::XMLScanner& m_scanner;
    XmlHandler& m_handler;
    const std::size_t m_deepestNesting;
    std::size_t m_depth = 0;
    NamespaceScopes m_scopes;
    std::vector<std::pair<UINT, StringView>> m_expandedNames;
    std::vector<XmlAttribute> m_attributes;
    std::vector<XmlName> m_openElements;  ///< As their start tags were resolved.
    std::vector<Declaration> m_declarations;
    /// Only while the scanner keeps one declaration for each name of the document, and their names with them.
    const bool m_knowsElements;
    std::array<KnownElement, 64> m_knownElements{};
    std::array<KnownAttribute, 16> m_knownAttributes{};
    /// Each declaration, and so each element name, is numbered when first met.
    boost::unordered_flat_map<const xercesc::XMLElementDecl*, UINT> m_nameIds;
    XmlError m_error;
};

}  // namespace vemo
