#pragma once

#include <map>

#include "json/reader/tokenizer.h"
#include "module/component.h"
#include "vemo/classes.h"

namespace vemo {

class JSONReader final : public Component<JSONReader, IJSONReader4> {
public:
    // Hosts match error sources with their quotes.
    static constexpr ClassInfo kClass{CLSID_JSONReader, u"JSONReader", u"\"vemoSystem.JSONReader\"", u"\"\""};

    HRESULT ReadFromStream(IStream* stream) noexcept override;
    HRESULT ReadFromString(BSTR text) noexcept override;
    HRESULT get_Stream(IStream** stream) noexcept override { return m_tokens.Window().Stream().CopyTo(stream); }
    HRESULT Read() noexcept override;

    HRESULT get_TokenType(LONG* type) noexcept override { return CopyOut(m_tokens.Type(), type); }
    HRESULT IsStartOfObject(VARIANT_BOOL* is) noexcept override { return Is(State::StartOfObject, is); }
    HRESULT IsEndOfObject(VARIANT_BOOL* is) noexcept override { return Is(State::EndOfObject, is); }
    HRESULT IsStartOfArray(VARIANT_BOOL* is) noexcept override { return Is(State::StartOfArray, is); }
    HRESULT IsEndOfArray(VARIANT_BOOL* is) noexcept override { return Is(State::EndOfArray, is); }
    HRESULT IsString(VARIANT_BOOL* is) noexcept override { return Is(vemoJSONString, is); }
    HRESULT IsNumber(VARIANT_BOOL* is) noexcept override { return Is(vemoJSONNumber, is); }
    HRESULT IsBoolean(VARIANT_BOOL* is) noexcept override { return Is(vemoJSONBoolean, is); }
    HRESULT IsNull(VARIANT_BOOL* is) noexcept override { return Is(vemoJSONNull, is); }
    HRESULT IsInPropertyName(VARIANT_BOOL* is) noexcept override;
    HRESULT IsFloatingPoint(VARIANT_BOOL* is) noexcept override;

    HRESULT ReadValue(VARIANT* value) noexcept override { return ReadValueEx(value, nullptr); }
    HRESULT ReadPropertyName(BSTR* name) noexcept override { return ReadPropertyNameEx(VARIANT_TRUE, name); }
    HRESULT ReadString(BSTR* value) noexcept override { return ReadStringEx(VARIANT_TRUE, value); }
    HRESULT ReadLong(LONG* value) noexcept override { return ReadLongEx(VARIANT_TRUE, value); }
    HRESULT ReadDouble(double* value) noexcept override { return ReadDoubleEx(VARIANT_TRUE, value); }
    HRESULT ReadBoolean(VARIANT_BOOL* value) noexcept override { return ReadBooleanEx(VARIANT_TRUE, value); }
    HRESULT ReadDate(DATE* value) noexcept override { return ReadDateEx(VARIANT_TRUE, value); }
    HRESULT ReadInt64(LONGLONG* value) noexcept override { return ReadInt64Ex(VARIANT_TRUE, value); }
    HRESULT ReadUInt64(ULONGLONG* value) noexcept override { return ReadUInt64Ex(VARIANT_TRUE, value); }

    HRESULT ReadValueEx(VARIANT* value, LONG* decimals) noexcept override;
    HRESULT ReadPropertyNameEx(VARIANT_BOOL advance, BSTR* name) noexcept override;
    HRESULT ReadStringEx(VARIANT_BOOL advance, BSTR* value) noexcept override;
    HRESULT ReadLongEx(VARIANT_BOOL advance, LONG* value) noexcept override;
    HRESULT ReadDoubleEx(VARIANT_BOOL advance, double* value) noexcept override;
    HRESULT ReadBooleanEx(VARIANT_BOOL advance, VARIANT_BOOL* value) noexcept override;
    HRESULT ReadDateEx(VARIANT_BOOL advance, DATE* value) noexcept override;
    HRESULT ReadInt64Ex(VARIANT_BOOL advance, LONGLONG* value) noexcept override;
    HRESULT ReadUInt64Ex(VARIANT_BOOL advance, ULONGLONG* value) noexcept override;
    HRESULT ReadSerializedObject(BSTR text, IUnknown** object) noexcept override;
    HRESULT put_NestedValueAsText(VARIANT_BOOL asText) noexcept override;

    HRESULT MoveToProperty(BSTR name, VARIANT_BOOL* found) noexcept override;
    HRESULT ReadToEndOfObject(IStringArray* names, LONG* index) noexcept override;
    HRESULT SkipObject() noexcept override { return SkipToEndOfObject(VARIANT_TRUE); }
    HRESULT SkipArray() noexcept override { return SkipToEndOfArray(VARIANT_TRUE); }
    HRESULT SkipToEndOfObject(VARIANT_BOOL advance) noexcept override { return SkipTo(State::EndOfObject, advance); }
    HRESULT SkipToEndOfArray(VARIANT_BOOL advance) noexcept override { return SkipTo(State::EndOfArray, advance); }

    HRESULT SetBookmark(BSTR name) noexcept override;
    HRESULT GoToBookmark(BSTR name) noexcept override;
    HRESULT RemoveBookmark(BSTR name) noexcept override;
    HRESULT ClearBookmarks() noexcept override;

    /// For the document model, which builds itself from the tokens without a call for each.
    json::Tokenizer& Tokens() noexcept { return m_tokens; }

private:
    using State = json::ParseState;

    HRESULT Is(State state, VARIANT_BOOL* is) const noexcept { return CopyOut(m_tokens.State() == state, is); }
    HRESULT Is(vemoJSONTokenType type, VARIANT_BOOL* is) const noexcept { return CopyOut(m_tokens.Type() == type, is); }
    bool IsInArray() const noexcept;

    template <class T>
    HRESULT ReadAs(HRESULT (*convert)(json::Tokenizer&, T&), bool advance, T* value) noexcept;
    HRESULT HandOut(BString text, bool advance, BSTR* out);
    HRESULT SkipTo(State end, bool advance) noexcept;

    json::Tokenizer m_tokens{*this};
    std::map<String, json::Tokenizer::Position, std::less<>> m_bookmarks;
    bool m_nestedValueAsText = false;
};

}  // namespace vemo
