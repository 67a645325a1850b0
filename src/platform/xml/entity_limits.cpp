#include "platform/xml/entity_limits.h"

namespace vemo {
namespace {

/// All expansions of a document together, in characters, and the least that one of them is taken to cost.
constexpr std::size_t kExpansionBudget = 64 << 20;
constexpr std::size_t kLeastExpansionCost = 1024;

constexpr std::size_t kLongestHarmlessEntity = 256;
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
    const StringView value = ViewToNul(entity.getValue());
    if (value.size() > m_longestEntity) LimitExpansions(value.size());

    const bool amplifies = value.size() > kLongestHarmlessEntity || value.find(isParameter ? u'%' : u'&') != value.npos;
    if (amplifies && isParameter) m_events.Refuse(kRefusal);
    m_hasAmplifier |= amplifies;
}

void EntityLimits::startAttList(const xercesc::DTDElementDecl&) {
    if (m_hasAmplifier) m_events.Refuse(kRefusal);
}

}  // namespace vemo
