#include "json/model/building.h"

#include "json/model/json_array.h"
#include "json/model/json_object.h"
#include "json/reader/json_reader.h"
#include "platform/system/stack.h"

namespace vemo::json {
namespace {

constexpr LONG kMostDepth = 500;
/// Levels that any stack has room for, and that real documents stay within.
constexpr LONG kShallowDepth = 16;

/// The tokens of our own reader. `TakeName` and `TakeValue` move on, as the typed reads do.
class OwnTokens {
public:
    explicit OwnTokens(Tokenizer& tokens) noexcept : m_tokens(tokens) {}

    LONG Type() const noexcept { return m_tokens.Type(); }
    HRESULT Read() { return m_tokens.Read(); }

    HRESULT TakeName(std::vector<char16_t>& names) {
        StringView name;
        RETURN_IF_FAILED(m_tokens.PropertyName(name));
        names.insert(names.end(), name.begin(), name.end());
        return Read();
    }

    template <class Add>
    HRESULT TakeValue(Add add) {
        auto value = m_tokens.Value<JSONValue>();
        value.SetHint(m_tokens.Number().decimals);
        RETURN_IF_FAILED(Read());
        return add(std::move(value));
    }

private:
    Tokenizer& m_tokens;
};

/// The same from any other reader.
class ForeignTokens {
public:
    explicit ForeignTokens(IJSONReader& reader) noexcept : m_reader(reader), m_reader2(Query<IJSONReader2>(&reader)) {}

    LONG Type() const noexcept {
        LONG type = vemoJSONNoToken;
        m_reader.get_TokenType(&type);
        return type;
    }
    HRESULT Read() noexcept { return m_reader.Read(); }

    HRESULT TakeName(std::vector<char16_t>& names) {
        BString name;
        RETURN_IF_FAILED(m_reader.ReadPropertyName(name.put()));
        names.insert(names.end(), name.view().begin(), name.view().end());
        return name.get() ? S_OK : E_FAIL;
    }

    template <class Add>
    HRESULT TakeValue(Add add) {
        Variant value;
        LONG decimals = JSONValue::kNoHint;
        RETURN_IF_FAILED(m_reader2 ? m_reader2->ReadValueEx(&value, &decimals) : m_reader.ReadValue(&value));
        return add(JSONValue(std::move(value), decimals));
    }

private:
    IJSONReader& m_reader;
    ComPtr<IJSONReader2> m_reader2;
};

template <class Tokens>
class Builder {
public:
    explicit Builder(Tokens tokens) noexcept : m_tokens(std::move(tokens)) {}

    template <class Node>
    HRESULT Build(Node& node, LONG depth) {
        constexpr LONG kStart = std::is_same_v<Node, JSONObject> ? vemoJSONStartOfObject : vemoJSONStartOfArray;
        node.DeleteAll();
        const LONG type = m_tokens.Type();
        if (type == vemoJSONNoToken && m_tokens.Read() == S_FALSE) return S_OK;
        return type == kStart ? Fill(node, std::max(depth, 0)) : E_UNEXPECTED;
    }

private:
    HRESULT Fill(JSONObject& object, LONG depth) {
        MemberList& members = object.Members();
        MemberList::Extent& usual = m_lastExtents[std::min(depth, kShallowDepth)];
        RETURN_IF_FAILED(m_tokens.Read());
        members.Reserve(std::exchange(usual, {}));
        const std::size_t nameStart = m_names.size();
        while (m_tokens.Type() != vemoJSONEndOfObject) {
            RETURN_IF_FAILED(m_tokens.TakeName(m_names));
            RETURN_IF_FAILED(TakeItem(object, depth, [&](JSONValue&& value) {
                const StringView name(m_names.data() + nameStart, m_names.size() - nameStart);
                return members.Add(name, std::move(value), object.AllowsReplace());
            }));
            m_names.resize(nameStart);
        }
        usual = members.Used();
        return PassEnd();
    }

    HRESULT Fill(JSONArray& array, LONG depth) {
        RETURN_IF_FAILED(m_tokens.Read());
        while (m_tokens.Type() != vemoJSONEndOfArray) {
            RETURN_IF_FAILED(TakeItem(array, depth, [&](JSONValue&& value) {
                array.Elements().Append(std::move(value));
                return S_OK;
            }));
        }
        return PassEnd();
    }

    HRESULT PassEnd() {
        RETURN_IF_FAILED(m_tokens.Read());
        return S_OK;
    }

    /// Reads one value of `parent`, and gives it to `add` once it is whole.
    template <class Add>
    HRESULT TakeItem(const JSONBase& parent, LONG depth, Add add) {
        const LONG type = m_tokens.Type();
        if (type == vemoJSONStartOfObject) return TakeNested<JSONObject>(parent, depth + 1, add);
        if (type == vemoJSONStartOfArray) return TakeNested<JSONArray>(parent, depth + 1, add);
        return type >= vemoJSONString && type <= vemoJSONNull ? m_tokens.TakeValue(add) : E_UNEXPECTED;
    }

    template <class Node, class Add>
    HRESULT TakeNested(const JSONBase& parent, LONG depth, Add add) {
        if (depth > kShallowDepth && (depth > kMostDepth || !HasStackRoom())) return E_FAIL;
        auto nested = parent.MakeNested<Node>();
        RETURN_IF_FAILED(Fill(*nested, depth));
        return add(JSONValue(std::move(nested)));
    }

    Tokens m_tokens;
    std::vector<char16_t> m_names;  ///< Those of the members whose values are being read, the innermost last.
    /// An object tends to be as large as the one before it at its level.
    std::array<MemberList::Extent, kShallowDepth + 1> m_lastExtents;
};

}  // namespace

template <class Node>
HRESULT ParseText(Node& node, BSTR text) noexcept try {
    if (View(text).empty()) return S_OK;
    const auto reader = Make<JSONReader>();
    const HRESULT result = reader->Tokens().Start(text, Tokenizer::kBorrowText);
    return result == S_OK ? Builder(OwnTokens(reader->Tokens())).Build(node, 0) : result;
}
CATCH_RETURN

template <class Node>
HRESULT Build(Node& node, IJSONReader* reader, LONG depth) noexcept try {
    if (depth > kMostDepth) return E_FAIL;
    RETURN_IF_NULL(reader);
    const auto own = ImplementationOf<JSONReader>(reader);
    if (own && own.get() == reader) return Builder(OwnTokens(own->Tokens())).Build(node, depth);
    return Builder(ForeignTokens(*reader)).Build(node, depth);
}
CATCH_RETURN

template HRESULT ParseText(JSONObject&, BSTR) noexcept;
template HRESULT ParseText(JSONArray&, BSTR) noexcept;
template HRESULT Build(JSONObject&, IJSONReader*, LONG) noexcept;
template HRESULT Build(JSONArray&, IJSONReader*, LONG) noexcept;

}  // namespace vemo::json
