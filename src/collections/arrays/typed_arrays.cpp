#include "collections/arrays/typed_arrays.h"

namespace vemo {
namespace {

constexpr LONG kNoIndex = -1;

void SetOptional(LONG* out, LONG value) noexcept {
    if (out) *out = value;
}

auto Matching(BSTR text, VARIANT_BOOL caseSensitive) noexcept {
    return [wanted = ViewToNul(text), caseSensitive](const BString& element) {
        return caseSensitive ? ViewToNul(element) == wanted : EqualsNoCase(ViewToNul(element), wanted);
    };
}

}  // namespace

HRESULT LongLongArray::Find(LONGLONG value, LONG* count, LONG* firstIndex) noexcept {
    const auto first = std::ranges::find(m_elements, value);
    const bool found = first != m_elements.end();
    if (count) *count = static_cast<LONG>(std::count(first, m_elements.end(), value));
    SetOptional(firstIndex, found ? static_cast<LONG>(first - m_elements.begin()) : kNoIndex);
    return found ? S_OK : S_FALSE;
}

HRESULT LongLongArray::GetPreviousVersionObject(BSTR documentNamespaceURI, IUnknown** replacement) noexcept try {
    RETURN_IF_NULL(documentNamespaceURI);
    RETURN_IF_NULL(replacement);
    *replacement = nullptr;
    if (XmlNamespaceUtil::MapNamespaceToVersion(ViewToNul(documentNamespaceURI)) >= kForm.minimumVersion) return S_OK;

    // Older readers know no wider numbers, and expect the low 32 bits.
    const auto narrow = Make<LongArray>();
    for (LONGLONG element : m_elements) RETURN_IF_FAILED(narrow->Add(static_cast<LONG>(element)));
    return Query<IUnknown>(narrow).CopyTo(replacement);
}
CATCH_RETURN

HRESULT StrArray::Find(BSTR text, VARIANT_BOOL caseSensitive, LONG* index) noexcept {
    SetOptional(index, kNoIndex);
    RETURN_IF_NULL(text);
    const auto first = std::ranges::find_if(m_elements, Matching(text, caseSensitive));
    if (first == m_elements.end()) return S_FALSE;
    SetOptional(index, static_cast<LONG>(first - m_elements.begin()));
    return S_OK;
}

HRESULT StrArray::Replace(BSTR oldText, BSTR newText, VARIANT_BOOL caseSensitive, LONG* count) noexcept try {
    SetOptional(count, 0);
    RETURN_IF_NULL(oldText);
    RETURN_IF_NULL(newText);

    // All copies are made first, so that a failure changes nothing.
    const auto matches = Matching(oldText, caseSensitive);
    std::vector<std::pair<LONG, BString>> copies;
    for (LONG i = 0; i < m_elements.Count(); ++i) {
        if (matches(m_elements[i])) copies.emplace_back(i, BString(ViewToNul(newText)));
    }
    for (auto& [index, copy] : copies) m_elements.Replace(index, std::move(copy));
    SetOptional(count, static_cast<LONG>(copies.size()));
    return NoteChange(copies.empty() ? S_FALSE : S_OK);
}
CATCH_RETURN

HRESULT StrArray::RemoveValue(BSTR text, VARIANT_BOOL caseSensitive, LONG* count) noexcept {
    SetOptional(count, 0);
    RETURN_IF_NULL(text);
    const LONG removed = m_elements.RemoveIf(Matching(text, caseSensitive));
    SetOptional(count, removed);
    return NoteChange(removed > 0 ? S_OK : S_FALSE);
}

HRESULT StrArray::Join(BSTR separator, BSTR* joined) noexcept try {
    RETURN_IF_NULL(joined);
    const StringView between = ViewToNul(separator);
    std::size_t length = 0;
    for (const BString& element : m_elements) length += element.view().size() + between.size();

    String text;
    text.reserve(length);
    for (LONG i = 0; i < m_elements.Count(); ++i) {
        if (i > 0) text += between;
        text += ViewToNul(m_elements[i]);
    }
    return CopyOut(text, joined);
}
CATCH_RETURN

}  // namespace vemo
