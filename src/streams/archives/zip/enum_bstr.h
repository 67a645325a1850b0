/*
 * Hands out a list of strings one by one from a single position, answering S_FALSE with a null
 * text past the last, until Reset starts it over.
 */
#pragma once

#include <vector>

#include "module/component.h"
#include "vemo/archives.h"

namespace vemo {

class EnumBSTR final : public Component<EnumBSTR, IEnumBSTR> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"EnumBSTR"};

    explicit EnumBSTR(std::vector<String> texts) noexcept : m_texts(std::move(texts)) {}

    HRESULT Next(BSTR* text) noexcept override {
        RETURN_IF_NULL(text);
        *text = nullptr;
        if (m_next == m_texts.size()) return S_FALSE;
        // Copied before the position moves, so a failed copy can be asked for again.
        RETURN_IF_FAILED(CopyOut(m_texts[m_next], text));
        ++m_next;
        return S_OK;
    }
    HRESULT Reset() noexcept override { return Store(m_next, 0U); }

private:
    std::vector<String> m_texts;
    std::size_t m_next = 0;
};

}  // namespace vemo
