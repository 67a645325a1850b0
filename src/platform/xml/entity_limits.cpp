#include "platform/xml/entity_limits.h"

namespace vemo {
namespace {

/// All expansions of a document together, in characters, and the least that one of them is taken to cost.
constexpr std::size_t kExpansionBudget = 64 << 20;
constexpr std::size_t kLeastExpansionCost = 1024;

constexpr std::size_t kLongestHarmlessEntity = 256;
/// Each can add a level of nesting, for which the scanner takes some 160 KB.
constexpr std::size_t kMostReferringEntities = 256;
/// The names and defaults of the attributes declared for one element, in characters.
constexpr std::size_t kLongestAttributeList = 2048;

constexpr StringView kRefusal = u"the entities of the DTD could expand without bound";

}  // namespace

EntityLimits::EntityLimits(xercesc::XMLScanner& scanner, ScannerEvents& events) : m_scanner(scanner), m_events(events) {
    scanner.setDocTypeHandler(this);
    LimitExpansions(kLeastExpansionCost);
}

void EntityLimits::LimitExpansions(std::size_t longestEntity) {
    m_longestEntity = longestEntity;
    m_expansions.setEntityExpansionLimit(kExpansionBudget / longestEntity);
    m_scanner.setSecurityManager(&m_expansions);
}

void EntityLimits::entityDecl(const xercesc::DTDEntityDecl& entity, bool isParameter, bool) {
    m_events.CheckColonFree(entity.getName());
    const StringView value = ViewToNul(entity.getValue());
    if (value.size() > m_longestEntity) LimitExpansions(value.size());

    const bool refers = value.find(isParameter ? u'%' : u'&') != value.npos;
    if (refers && ++m_referringEntities > kMostReferringEntities) m_events.Refuse(kRefusal);

    const bool amplifies = refers || value.size() > kLongestHarmlessEntity;
    if (amplifies && isParameter) m_events.Refuse(kRefusal);
    m_hasAmplifier |= amplifies;
}

void EntityLimits::startAttList(const xercesc::DTDElementDecl&) {
    if (m_hasAmplifier) m_events.Refuse(kRefusal);
}

void EntityLimits::attDef(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attribute, bool) {
    std::size_t& length = m_attributeListLengths[&element];
    length += ViewToNul(attribute.getFullName()).size() + ViewToNul(attribute.getValue()).size();
    if (length > kLongestAttributeList) m_events.Refuse(u"the attribute list of an element is too long");
}

}  // namespace vemo
