#include "messages/http/http_headers.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace vemo {
namespace {

/// Whether nothing follows the end of the line. Whatever did would reach the peer as a header of its own.
bool IsOneLine(StringView text) noexcept {
    constexpr StringView kLineEnds(u"\r\n\0", 3);
    return text.find_first_not_of(kLineEnds, text.find_first_of(kLineEnds)) == StringView::npos;
}

std::optional<StringView> NameOf(StringView line) noexcept {
    const std::size_t colon = line.find(u':');
    if (colon == 0 || colon == StringView::npos) return std::nullopt;
    return Trim(line.substr(0, colon));
}

StringView WithoutFinalColon(StringView name) noexcept { return name.substr(0, name.size() - name.ends_with(u':')); }

/// Lends texts as in-arguments, each laid out in one buffer as a `BSTR` is, as `CachedBstr` lays out a constant. The
/// array copies each line that it takes, and a `BString` for each would copy it once more.
class LentText {
public:
    explicit LentText(std::size_t longest) { m_units.reserve(kHeaderUnits + longest + 1); }

    /// Valid until the next call.
    BSTR Lend(StringView text) {
        m_units.assign(kHeaderUnits, 0);
        const auto size = static_cast<UINT>(text.size() * sizeof(char16_t));
        std::memcpy(m_units.data() + kHeaderUnits - 2, &size, sizeof size);
        m_units.insert(m_units.end(), text.begin(), text.end());
        m_units.push_back(0);
        return m_units.data() + kHeaderUnits;
    }

private:
    static constexpr std::size_t kHeaderUnits = 4;  ///< Four bytes of padding, then the byte count.
    std::vector<char16_t> m_units;
};

}  // namespace

HttpHeaders::HttpHeaders() : m_lines(CreateInstanceAs<IStringArray>(CLSID_StrArray)) {
    if (!m_lines) throw std::bad_alloc();
}

HRESULT HttpHeaders::AddHeader(BSTR line) noexcept {
    const auto name = NameOf(View(line));
    if (!name || !IsOneLine(View(line))) return E_INVALIDARG;
    return EqualsNoCase(*name, u"Content-Type") ? put_ContentType(line) : m_lines->Add(line);
}

HRESULT HttpHeaders::GetHeaders(BSTR name, IStringArray** lines) noexcept {
    RETURN_IF_NULL(lines);
    if (View(name).empty()) return E_INVALIDARG;
    *lines = nullptr;

    ComPtr<IStringArray> found;
    RETURN_IF_FAILED(CreateInstanceAs(found, CLSID_StrArray));
    LONG count = 0;
    RETURN_IF_FAILED(m_lines->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        BString line;
        RETURN_IF_FAILED(m_lines->get_Element(i, line.put()));
        const auto lineName = NameOf(line.view());
        if (!lineName) return E_INVALIDARG;
        if (EqualsNoCase(*lineName, WithoutFinalColon(View(name)))) RETURN_IF_FAILED(found->Add(line));
    }
    return found.CopyTo(lines);
}

HRESULT HttpHeaders::SplitHeader(BSTR line, BSTR* name, BSTR* value) noexcept {
    RETURN_IF_NULL(name);
    const StringView text = View(line);
    if (text.empty()) return E_INVALIDARG;
    *name = nullptr;
    if (value) *value = nullptr;

    const auto nameText = NameOf(text);
    if (!nameText) return E_INVALIDARG;
    BString nameCopy;
    RETURN_IF_FAILED(CopyOut(*nameText, nameCopy.put()));
    const StringView rest = text.substr(text.find(u':') + 1);
    if (value && !rest.empty()) RETURN_IF_FAILED(CopyOut(Trim(rest), value));
    *name = nameCopy.detach();
    return S_OK;
}

HRESULT HttpHeaders::FormatHeader(BSTR name, BSTR value, BSTR* line) noexcept try {
    RETURN_IF_NULL(line);
    *line = nullptr;
    String text(WithoutFinalColon(View(name)));
    if (!View(value).empty()) text.append(u": ").append(View(value));
    return View(name).empty() || !IsOneLine(text) ? E_INVALIDARG : CopyOut(text, line);
}
CATCH_RETURN

HRESULT HttpHeaders::get_ContentType(BSTR* line) noexcept {
    RETURN_IF_NULL(line);
    *line = nullptr;
    // The whole line, name and all: hosts hand it on to a request as it is.
    return m_contentTypeIndex == kNoLine ? S_OK : m_lines->get_Element(m_contentTypeIndex, line);
}

HRESULT HttpHeaders::put_ContentType(BSTR line) noexcept {
    if (!IsOneLine(View(line))) return E_INVALIDARG;
    LONG count = 0;
    RETURN_IF_FAILED(m_lines->get_Count(&count));
    // A holder of the live array may have shortened it.
    const bool tracked = m_contentTypeIndex != kNoLine && m_contentTypeIndex < count;

    if (View(line).empty()) {
        const LONG index = std::exchange(m_contentTypeIndex, kNoLine);
        return tracked ? m_lines->Remove(index) : S_OK;
    }
    if (tracked) return m_lines->put_Element(m_contentTypeIndex, line);
    RETURN_IF_FAILED(m_lines->Add(line));
    m_contentTypeIndex = count;
    return S_OK;
}

HRESULT HttpHeaders::ParseLines(StringView block) noexcept try {
    if (block.empty()) return E_INVALIDARG;
    LentText line(block.size());
    // The first line is dropped whatever it holds: callers pass a response's block with its status line.
    for (bool isFirst = true; !block.empty();) {
        const StringView text = block.substr(0, block.find(u"\r\n"));
        block.remove_prefix(std::min(text.size() + 2, block.size()));
        if (!text.empty() && !std::exchange(isFirst, false)) RETURN_IF_FAILED(AddHeader(line.Lend(text)));
    }
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
