#pragma once

#include <xercesc/framework/XMLNotationDecl.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DocTypeHandler.hpp>

#include "platform/xml/scanner_events.h"

namespace vemo {

/// Bounds what the entities of a DTD can expand to. The scanner counts the expansions in a document's content, but not
/// their sizes, and not those inside the DTD: of parameter entities, and in the defaults of attributes. Nor does it
/// mind how deeply entities nest, or how much an attribute list adds to every element of its name. It also refuses the
/// names of a DTD that namespaces forbid.
class EntityLimits final : xercesc::DocTypeHandler {
public:
    EntityLimits(xercesc::XMLScanner& scanner, ScannerEvents& events);

private:
    void LimitExpansions(std::size_t longestEntity);

    void entityDecl(const xercesc::DTDEntityDecl& entity, bool isParameter, bool isIgnored) override;
    void startAttList(const xercesc::DTDElementDecl&) override;
    void attDef(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attribute, bool isIgnored) override;

    void doctypeComment(const XMLCh*) override {}
    void doctypeDecl(const xercesc::DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) override {}
    void doctypePI(const XMLCh* target, const XMLCh*) override { m_events.CheckColonFree(target); }
    void doctypeWhitespace(const XMLCh*, XMLSize_t) override {}
    void elementDecl(const xercesc::DTDElementDecl&, bool) override {}
    void endAttList(const xercesc::DTDElementDecl&) override {}
    void endIntSubset() override {}
    void endExtSubset() override {}
    void resetDocType() override {}
    void notationDecl(const xercesc::XMLNotationDecl& notation, bool) override {
        m_events.CheckColonFree(notation.getName());
    }
    void startIntSubset() override {}
    void startExtSubset() override {}
    void TextDecl(const XMLCh*, const XMLCh*) override {}

    xercesc::XMLScanner& m_scanner;
    ScannerEvents& m_events;
    xercesc::SecurityManager m_expansions;
    std::size_t m_longestEntity = 0;
    std::size_t m_referringEntities = 0;
    bool m_hasAmplifier = false;
    std::map<const xercesc::DTDElementDecl*, std::size_t> m_attributeListLengths;
};

}  // namespace vemo
