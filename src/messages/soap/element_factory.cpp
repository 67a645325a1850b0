#include "messages/soap/element_factory.h"

namespace vemo {

BSTR ElementFactory::Intern(StringView text) {
    if (text.size() > kLongestSharedText) return Copy(text);
    if (const auto found = m_sharedTexts.find(text); found != m_sharedTexts.end())
        return const_cast<BSTR>(found->data());
    const BSTR copy = Copy(text);
    m_sharedTexts.insert(View(copy));
    return copy;
}

BSTR ElementFactory::InternName(StringView name) {
    if (const BSTR* recent = m_recentNames.Find(name)) return *recent;
    const BSTR shared = Intern(name);
    m_recentNames.Keep(name, shared);
    return shared;
}

BSTR ElementFactory::Copy(StringView text) {
    if (text.size() > INT32_MAX) throw std::bad_alloc();
    const auto byteCount = static_cast<UINT>(text.size() * sizeof(char16_t));
    void* block = m_arena.allocate(sizeof byteCount + byteCount + sizeof(char16_t), alignof(UINT));
    const auto copy = reinterpret_cast<BSTR>(new (block) UINT(byteCount) + 1);
    *std::ranges::copy(text, copy).out = 0;
    return copy;
}

ElementNode& ElementFactory::CreateElement(StringView localName) {
    ElementNode* element = std::pmr::polymorphic_allocator<>(&m_arena).new_object<ElementNode>(&m_arena);
    element->localName = InternName(localName);
    return *element;
}

}  // namespace vemo
