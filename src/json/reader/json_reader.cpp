#include "json/reader/json_reader.h"

#include "json/reader/skipping.h"
#include "json/reader/token_reads.h"
#include "vemo/collections.h"

namespace vemo {
namespace {

HRESULT AnswerTest(bool holds, VARIANT_BOOL* is) noexcept {
    RETURN_IF_FAILED(CopyOut(holds, is));
    return holds ? S_OK : S_FALSE;
}

template <class Container>
HRESULT ParseContainer(IJSONReader& reader, REFCLSID clsid, ComPtr<Container>& container) noexcept {
    RETURN_IF_FAILED(CreateInstanceAs(container, clsid));
    return container->ParseJSON(&reader);
}

template <class Container>
HRESULT ReadAsText(IJSONReader& reader, REFCLSID clsid, VARIANT& value) noexcept {
    ComPtr<Container> container;
    RETURN_IF_FAILED(ParseContainer(reader, clsid, container));
    BString text;
    RETURN_IF_FAILED(container->ToJSONString(nullptr, text.put()));
    value = Variant(std::move(text)).detach();
    return S_OK;
}

template <class Container>
HRESULT ReadAsObject(IJSONReader& reader, REFCLSID clsid, IUnknown** object) noexcept {
    ComPtr<Container> container;
    RETURN_IF_FAILED(ParseContainer(reader, clsid, container));
    return Query<IUnknown>(container).CopyTo(object);
}

}  // namespace

HRESULT JSONReader::ReadFromStream(IStream* stream) noexcept try {
    RETURN_IF_NULL(stream);
    return m_tokens.Start(*stream);
}
CATCH_RETURN

HRESULT JSONReader::ReadFromString(BSTR text) noexcept try {
    RETURN_IF_NULL(text);
    return m_tokens.Start(text, json::Tokenizer::kCopyText);
}
CATCH_RETURN

HRESULT JSONReader::Read() noexcept try { return m_tokens.Read(); }
CATCH_RETURN

HRESULT JSONReader::IsInPropertyName(VARIANT_BOOL* is) noexcept {
    return AnswerTest(m_tokens.State() == State::InPropertyName, is);
}

HRESULT JSONReader::IsFloatingPoint(VARIANT_BOOL* is) noexcept {
    return AnswerTest(m_tokens.Type() == vemoJSONNumber && m_tokens.Text().find(u'.') != StringView::npos, is);
}

HRESULT JSONReader::ReadValueEx(VARIANT* value, LONG* decimals) noexcept try {
    RETURN_IF_NULL(value);
    *value = VARIANT{};
    if (m_nestedValueAsText) {
        if (m_tokens.Type() == vemoJSONStartOfObject) return ReadAsText<IJSONObject>(*this, CLSID_JSONObject, *value);
        if (m_tokens.Type() == vemoJSONStartOfArray) return ReadAsText<IJSONArray>(*this, CLSID_JSONArray, *value);
    }
    if (!m_tokens.IsScalar()) return E_UNEXPECTED;
    auto read = m_tokens.Value<Variant>();
    if (decimals && read.vt == VT_R8) *decimals = m_tokens.Number().decimals;
    const HRESULT result = m_tokens.Read();
    if (SUCCEEDED(result)) *value = read.detach();
    return result;
}
CATCH_RETURN

/// A caller frees nothing after a failure, so the text is handed out only once the reader has moved on.
HRESULT JSONReader::HandOut(BString text, bool advance, BSTR* out) {
    *out = nullptr;
    const HRESULT result = advance ? m_tokens.Read() : S_OK;
    if (SUCCEEDED(result)) *out = text.detach();
    return result;
}

HRESULT JSONReader::ReadPropertyNameEx(VARIANT_BOOL advance, BSTR* name) noexcept try {
    if (m_tokens.State() == State::InPropertyName) RETURN_IF_NULL(name);
    StringView text;
    RETURN_IF_FAILED(m_tokens.PropertyName(text));
    return HandOut(BString(text), advance, name);
}
CATCH_RETURN

HRESULT JSONReader::ReadStringEx(VARIANT_BOOL advance, BSTR* value) noexcept try {
    RETURN_IF_NULL(value);
    BString text;
    RETURN_IF_FAILED(TokenAs(m_tokens, text));
    return HandOut(std::move(text), advance, value);
}
CATCH_RETURN

template <class T>
HRESULT JSONReader::ReadAs(HRESULT (*convert)(json::Tokenizer&, T&), bool advance, T* value) noexcept try {
    RETURN_IF_NULL(value);
    RETURN_IF_FAILED(convert(m_tokens, *value));
    return advance ? m_tokens.Read() : S_OK;
}
CATCH_RETURN

HRESULT JSONReader::ReadLongEx(VARIANT_BOOL advance, LONG* value) noexcept {
    return ReadAs(json::TokenAs, advance, value);
}

HRESULT JSONReader::ReadDoubleEx(VARIANT_BOOL advance, double* value) noexcept {
    return ReadAs(json::TokenAs, advance, value);
}

HRESULT JSONReader::ReadBooleanEx(VARIANT_BOOL advance, VARIANT_BOOL* value) noexcept {
    return ReadAs(json::TokenAs, advance, value);
}

HRESULT JSONReader::ReadDateEx(VARIANT_BOOL advance, DATE* value) noexcept {
    return ReadAs(json::TokenAsDate, advance, value);
}

HRESULT JSONReader::ReadInt64Ex(VARIANT_BOOL advance, LONGLONG* value) noexcept {
    return ReadAs(json::TokenAs, advance, value);
}

HRESULT JSONReader::ReadUInt64Ex(VARIANT_BOOL advance, ULONGLONG* value) noexcept {
    return ReadAs(json::TokenAs, advance, value);
}

HRESULT JSONReader::ReadSerializedObject(BSTR text, IUnknown** object) noexcept try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    const auto reader = Make<JSONReader>();
    if (const HRESULT result = reader->ReadFromString(text); result != S_OK) return result;
    switch (reader->m_tokens.Type()) {
        case vemoJSONStartOfObject: return ReadAsObject<IJSONObject>(*reader, CLSID_JSONObject, object);
        case vemoJSONStartOfArray: return ReadAsObject<IJSONArray>(*reader, CLSID_JSONArray, object);
        default: return E_FAIL;
    }
}
CATCH_RETURN

HRESULT JSONReader::put_NestedValueAsText(VARIANT_BOOL asText) noexcept {
    if (asText == VARIANT_TRUE || asText == VARIANT_FALSE) m_nestedValueAsText = asText;
    return S_OK;
}

bool JSONReader::IsInArray() const noexcept {
    const State state = m_tokens.State();
    return state == State::StartOfArray || state == State::InArrayValue || state == State::InArrayValueDelimiter;
}

HRESULT JSONReader::MoveToProperty(BSTR name, VARIANT_BOOL* found) noexcept try {
    RETURN_IF_FAILED(CopyOut(false, found));
    if (IsInArray()) return E_UNEXPECTED;
    const BString wanted(ViewToNul(name));
    LONG index = -1;
    const json::NameSearch search{{&wanted, 1}, &index};
    const HRESULT result = json::SkipTo(m_tokens, State::EndOfObject, true, &search);
    *found = ToVariantBool(index == 0);
    return result;
}
CATCH_RETURN

HRESULT JSONReader::ReadToEndOfObject(IStringArray* names, LONG* index) noexcept try {
    if (IsInArray()) return E_UNEXPECTED;
    if (index) *index = -1;
    if (!names) return SkipObject();

    LONG count = 0;
    RETURN_IF_FAILED(names->get_Count(&count));
    std::vector<BString> wanted;
    for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(names->get_Element(i, wanted.emplace_back().put()));
    const json::NameSearch search{wanted, index};
    return json::SkipTo(m_tokens, State::EndOfObject, true, &search);
}
CATCH_RETURN

HRESULT JSONReader::SkipTo(State end, bool advance) noexcept try { return json::SkipTo(m_tokens, end, advance); }
CATCH_RETURN

HRESULT JSONReader::SetBookmark(BSTR name) noexcept try {
    if (!m_tokens.Window().IsComplete()) return E_FAIL;
    m_bookmarks.insert_or_assign(String(ViewToNul(name)), json::Tokenizer::Position(m_tokens.Where()));
    return S_OK;
}
CATCH_RETURN

HRESULT JSONReader::GoToBookmark(BSTR name) noexcept try {
    if (!m_tokens.Window().IsComplete()) return E_FAIL;
    const auto bookmark = m_bookmarks.find(ViewToNul(name));
    return bookmark == m_bookmarks.end() ? E_INVALIDARG : m_tokens.MoveTo(bookmark->second);
}
CATCH_RETURN

HRESULT JSONReader::RemoveBookmark(BSTR name) noexcept {
    if (!m_tokens.Window().IsComplete()) return E_FAIL;
    const auto [first, last] = m_bookmarks.equal_range(ViewToNul(name));
    m_bookmarks.erase(first, last);
    return S_OK;
}

HRESULT JSONReader::ClearBookmarks() noexcept {
    if (!m_tokens.Window().IsComplete()) return E_FAIL;
    m_bookmarks.clear();
    return S_OK;
}

}  // namespace vemo
