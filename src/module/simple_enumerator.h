#pragma once

#include <vector>

#include "module/component.h"

namespace vemo {

/// Implements an enumerator interface `Enum`, whose methods are `Next` and `Reset` in either order, over its own list.
template <class Enum, class Item>
class SimpleEnumerator final : public Component<SimpleEnumerator<Enum, Item>, Enum> {
public:
    // One name for every enumerator, whatever it lists, as the library has always given it.
    static constexpr ClassInfo kClass{GUID_NULL, u"ENUM_TYPE"};

    explicit SimpleEnumerator(std::vector<ComPtr<Item>> items) noexcept : m_items(std::move(items)) {}

    /// S_FALSE and null at the end.
    HRESULT Next(Item** item) noexcept override {
        RETURN_IF_NULL(item);
        *item = nullptr;
        return m_position < m_items.size() ? m_items[m_position++].CopyTo(item) : S_FALSE;
    }

    HRESULT Reset() noexcept override {
        m_position = 0;
        return S_OK;
    }

private:
    std::vector<ComPtr<Item>> m_items;
    std::size_t m_position = 0;
};

}  // namespace vemo
