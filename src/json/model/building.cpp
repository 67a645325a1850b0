#include "json/model/building.h"

#include <atomic>

#include "json/model/json_array.h"
#include "json/model/json_object.h"
#include "json/reader/json_reader.h"
#include "platform/system/stack.h"
#include "platform/text/short_texts.h"

namespace vemo::json {
namespace {

constexpr LONG kMostDepth = 500;
/// Levels that any stack has room for, and that real documents stay within.
constexpr LONG kShallowDepth = 16;

/// Names one behind the other, as a string would hold them, but each appended without a call: most are a few units.
class NameText {
public:
    NameText() noexcept = default;
    NameText(NameText&& other) noexcept
        : m_units(std::move(other.m_units)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    NameText& operator=(NameText&& other) noexcept {
        m_units = std::move(other.m_units);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        return *this;
    }

    const char16_t* Data() const noexcept { return m_units.get(); }
    std::size_t Size() const noexcept { return m_size; }
    std::size_t Capacity() const noexcept { return m_capacity; }

    void Append(StringView name) {
        if (name.size() > m_capacity - m_size) Grow(name.size());
        CopyShort(m_units.get() + m_size, name.data(), name.size() * sizeof(char16_t));
        m_size += name.size();
    }
    /// Drops the units from `size` on.
    void Truncate(std::size_t size) noexcept { m_size = std::min(size, m_size); }

private:
    static constexpr std::size_t kLeastCapacity = 64;

    void Grow(std::size_t more) {
        const std::size_t capacity = std::max({m_capacity * 2, m_size + more, kLeastCapacity});
        auto units = std::make_unique_for_overwrite<char16_t[]>(capacity);
        CopyShort(units.get(), m_units.get(), m_size * sizeof(char16_t));
        m_units = std::move(units);
        m_capacity = capacity;
    }

    std::unique_ptr<char16_t[]> m_units;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

/// The tokens of our own reader. `TakeName` and `TakeValue` move on, as the typed reads do.
class OwnTokens {
public:
    explicit OwnTokens(Tokenizer& tokens) noexcept : m_tokens(tokens) {}

    LONG Type() const noexcept { return m_tokens.Type(); }
    HRESULT Read() { return m_tokens.Read(); }
    /// What the model of the text read so far may take, in bytes.
    std::size_t ExpectedBytes() const noexcept { return m_tokens.Window().Size() * kBytesPerUnit; }

    HRESULT TakeName(NameText& names) {
        StringView name;
        RETURN_IF_FAILED(m_tokens.PropertyName(name));
        names.Append(name);
        return Read();
    }

    template <class Add>
    HRESULT TakeValue(ParseArena& arena, Add add) {
        if (m_tokens.Type() == vemoJSONString) {
            auto text = JSONValue::LentText(arena, m_tokens.Content());
            RETURN_IF_FAILED(Read());
            return add(std::move(text));
        }
        auto value = m_tokens.Value<JSONValue>();
        value.SetHint(m_tokens.Number().decimals);
        RETURN_IF_FAILED(Read());
        return add(std::move(value));
    }

private:
    /// About what the model of a geographic document or of a page of records takes for each unit of its text.
    static constexpr std::size_t kBytesPerUnit = 3;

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
    static std::size_t ExpectedBytes() noexcept { return 0; }

    HRESULT TakeName(NameText& names) {
        BString name;
        RETURN_IF_FAILED(m_reader.ReadPropertyName(name.put()));
        names.Append(name.view());
        return name.get() ? S_OK : E_FAIL;
    }

    /// Its strings are its own, and stay so.
    template <class Add>
    HRESULT TakeValue(ParseArena& /*arena*/, Add add) {
        Variant value;
        LONG decimals = JSONValue::kNoHint;
        RETURN_IF_FAILED(m_reader2 ? m_reader2->ReadValueEx(&value, &decimals) : m_reader.ReadValue(&value));
        return add(JSONValue(std::move(value), decimals));
    }

private:
    IJSONReader& m_reader;
    ComPtr<IJSONReader2> m_reader2;
};

/// The flags that a container hands on to those inside it.
struct Flags {
    VARIANT_BOOL caseSensitive;
    bool allowReplace;

    /// Those of a container of the type `Node` inside this one, as `JSONBase::MakeNested` sets them.
    template <class Node>
    Flags Nested() const noexcept {
        if constexpr (std::is_same_v<Node, JSONObject>)
            return {ToVariantBool(caseSensitive == VARIANT_TRUE), allowReplace};
        return *this;
    }
};

/// Where the cells, members and names of the open containers wait, the innermost last.
struct WaitingLists {
    std::vector<JSONValue> cells;
    std::vector<PackedMember> members;
    NameText names;  ///< Those of the members whose values are being read or are packed.

    std::size_t Bytes() const noexcept {
        return cells.capacity() * sizeof(JSONValue) + members.capacity() * sizeof(PackedMember) +
               names.Capacity() * sizeof(char16_t);
    }
};

/// Lists larger than this go back to the heap.
constexpr std::size_t kMostSpareBytes = 64 << 10;

/// The lists of the last parse, for the next: a host that reads many small answers would otherwise grow them anew for
/// each. One set serves the process, held by the library and not by a thread, so that a thread that lives on keeps no
/// unloaded library in memory. A parse that finds them taken, by another thread or by the parse that it runs inside,
/// starts with empty ones.
class SpareLists {
public:
    static WaitingLists Take() noexcept {
        WaitingLists lists;
        if (!s_spare.busy.test_and_set(std::memory_order_acquire)) {
            std::swap(lists, s_spare.lists);
            s_spare.busy.clear(std::memory_order_release);
        }
        return lists;
    }

    /// Keeps the larger of `lists` and the spare ones, and leaves the other in `lists`.
    static void Give(WaitingLists& lists) noexcept {
        if (s_spare.busy.test_and_set(std::memory_order_acquire)) return;
        if (lists.Bytes() > s_spare.lists.Bytes()) std::swap(lists, s_spare.lists);
        s_spare.busy.clear(std::memory_order_release);
    }

private:
    struct Spare {
        std::atomic_flag busy;
        WaitingLists lists;

        /// Taken for good: a parse that runs while the library ends uses lists of its own.
        ~Spare() {
            while (busy.test_and_set(std::memory_order_acquire)) {
            }
        }
    };

    static inline Spare s_spare;
};

/// Fills a document. The containers inside it are packed as long as they are read: their cells, members and names wait
/// in lists of the builder until each container ends.
template <class Tokens>
class Builder {
public:
    explicit Builder(Tokens tokens) noexcept : m_tokens(std::move(tokens)), m_lists(SpareLists::Take()) {}
    Builder(const Builder&) = delete;
    ~Builder() {
        // What a failed parse left waiting.
        m_cells.clear();
        m_members.clear();
        m_names.Truncate(0);
        if (m_lists.Bytes() <= kMostSpareBytes) SpareLists::Give(m_lists);
    }

    template <class Node>
    HRESULT Build(Node& node, LONG depth) {
        constexpr LONG kStart = std::is_same_v<Node, JSONObject> ? vemoJSONStartOfObject : vemoJSONStartOfArray;
        node.DeleteAll();
        const LONG type = m_tokens.Type();
        if (type == vemoJSONNoToken && m_tokens.Read() == S_FALSE) return S_OK;
        if (type != kStart) return E_UNEXPECTED;
        m_arena = ParseArena::Start(m_tokens.ExpectedBytes());
        node.Keep(m_arena);
        RETURN_IF_FAILED(m_tokens.Read());
        // Into the node itself, which keeps what was read before a failure: hosts show a broken text's good part.
        return FillRest(node, std::max(depth, 0), {node.CaseSensitivity(), node.AllowsReplace()});
    }

private:
    /// Packed containers are released by recursion, so a packed one holds at most this many levels of them.
    static constexpr std::size_t kMostPackedHeight = 16;
    /// An object with more members is indexed: checking its names one by one would take their number squared.
    static constexpr std::size_t kMostPackedMembers = 24;

    HRESULT FillRest(JSONObject& object, LONG depth, Flags flags) {
        MemberList& members = object.Members();
        MemberList::Extent& usual = m_lastExtents[std::min(depth, kShallowDepth)];
        members.Reserve(std::exchange(usual, {}));
        const std::size_t nameStart = m_names.Size();
        while (m_tokens.Type() != vemoJSONEndOfObject) {
            RETURN_IF_FAILED(m_tokens.TakeName(m_names));
            members.Prefetch({m_names.Data() + nameStart, m_names.Size() - nameStart});
            JSONValue value;
            RETURN_IF_FAILED(TakeItem(flags, depth, value));
            // After the value, whose own names may have moved the text.
            const StringView name(m_names.Data() + nameStart, m_names.Size() - nameStart);
            RETURN_IF_FAILED(members.Add(name, std::move(value), flags.allowReplace));
            m_names.Truncate(nameStart);
        }
        usual = members.Used();
        return PassEnd();
    }

    HRESULT FillRest(JSONArray& array, LONG depth, Flags flags) {
        while (m_tokens.Type() != vemoJSONEndOfArray) {
            JSONValue value;
            RETURN_IF_FAILED(TakeItem(flags, depth, value));
            array.Elements().Append(std::move(value));
        }
        return PassEnd();
    }

    HRESULT PassEnd() {
        RETURN_IF_FAILED(m_tokens.Read());
        return S_OK;
    }

    /// Reads one value of a container with `flags` into `value`. `m_height` is then that of the packed containers in
    /// it.
    HRESULT TakeItem(Flags flags, LONG depth, JSONValue& value) {
        const LONG type = m_tokens.Type();
        if (type == vemoJSONStartOfObject) return TakeObject(flags.Nested<JSONObject>(), depth + 1, value);
        if (type == vemoJSONStartOfArray) return TakeArray(flags.Nested<JSONArray>(), depth + 1, value);
        m_height = 0;
        if (type < vemoJSONString || type > vemoJSONNull) return E_UNEXPECTED;
        return m_tokens.TakeValue(*m_arena, [&](JSONValue&& taken) {
            value = std::move(taken);
            return S_OK;
        });
    }

    /// Passes the start of a container.
    HRESULT Enter(LONG depth) {
        if (depth > kShallowDepth && (depth > kMostDepth || !HasStackRoom())) return E_FAIL;
        return m_tokens.Read();
    }

    template <class Node>
    ComPtr<Node> MakeNode(Flags flags) const {
        auto node = Make<Node>();
        node->put_CaseSensitive(flags.caseSensitive);
        node->put_AllowReplace(ToVariantBool(flags.allowReplace));
        node->Keep(m_arena);
        return node;
    }

    HRESULT TakeArray(Flags flags, LONG depth, JSONValue& array) {
        RETURN_IF_FAILED(Enter(depth));
        const std::size_t first = m_cells.size();
        std::size_t height = 0;
        while (m_tokens.Type() != vemoJSONEndOfArray) {
            JSONValue value;
            RETURN_IF_FAILED(TakeItem(flags, depth, value));
            m_cells.push_back(std::move(value));
            height = std::max(height, m_height);
        }
        RETURN_IF_FAILED(PassEnd());
        const std::span cells(m_cells.data() + first, m_cells.size() - first);
        if (height < kMostPackedHeight) {
            array = JSONValue::Pack(*m_arena, cells, flags.caseSensitive, flags.allowReplace);
            m_height = height + 1;
        } else {
            auto node = MakeNode<JSONArray>(flags);
            node->Elements().Reserve(cells.size());
            for (JSONValue& cell : cells) node->Elements().Append(std::move(cell));
            array = JSONValue(std::move(node));
            m_height = 0;
        }
        m_cells.resize(first);
        return S_OK;
    }

    HRESULT TakeObject(Flags flags, LONG depth, JSONValue& object) {
        RETURN_IF_FAILED(Enter(depth));
        const std::size_t first = m_members.size();
        const std::size_t nameBase = m_names.Size();
        std::size_t height = 0;
        std::uint64_t seen = 0;
        while (m_tokens.Type() != vemoJSONEndOfObject) {
            if (m_members.size() - first == kMostPackedMembers) {
                auto node = ObjectOf(first, nameBase, flags);
                RETURN_IF_FAILED(FillRest(*node, depth, flags));
                m_height = 0;
                object = JSONValue(std::move(node));
                return S_OK;
            }
            const std::size_t nameStart = m_names.Size();
            RETURN_IF_FAILED(m_tokens.TakeName(m_names));
            JSONValue value;
            RETURN_IF_FAILED(TakeItem(flags, depth, value));
            RETURN_IF_FAILED(AddMember(first, nameStart, std::move(value), flags.allowReplace, seen));
            height = std::max(height, m_height);
        }
        RETURN_IF_FAILED(PassEnd());
        if (height < kMostPackedHeight) {
            const std::span members(m_members.data() + first, m_members.size() - first);
            for (PackedMember& member : members) member.nameStart -= static_cast<ULONG>(nameBase);
            const StringView names(m_names.Data() + nameBase, m_names.Size() - nameBase);
            object = JSONValue::Pack(*m_arena, members, names, flags.caseSensitive, flags.allowReplace);
            m_members.resize(first);
            m_names.Truncate(nameBase);
            m_height = height + 1;
        } else {
            object = JSONValue(ObjectOf(first, nameBase, flags));
            m_height = 0;
        }
        return S_OK;
    }

    /// A bit that each name of a given size, first and last unit has among the 64 of `seen`.
    static std::uint64_t NameBit(StringView name) noexcept {
        if (name.empty()) return 1;
        return std::uint64_t{1} << ((name.size() * 7 + name.front() + name.back() * 3) % 64);
    }

    /// Adds the member whose name begins at `nameStart` to the packed object whose members begin at `first`, as
    /// `MemberList::Add` would. `seen` holds the bits of the names that the object has: a name whose bit it lacks is
    /// new.
    HRESULT AddMember(std::size_t first, std::size_t nameStart, JSONValue&& value, bool allowReplace,
                      std::uint64_t& seen) {
        const auto nameSize = static_cast<ULONG>(m_names.Size() - nameStart);
        const StringView name(m_names.Data() + nameStart, nameSize);
        const std::uint64_t bit = NameBit(name);
        const bool mayBeTaken = (seen & bit) != 0;
        seen |= bit;
        for (std::size_t i = mayBeTaken ? first : m_members.size(); i < m_members.size(); ++i) {
            PackedMember& present = m_members[i];
            if (present.nameSize != nameSize || StringView(m_names.Data() + present.nameStart, nameSize) != name)
                continue;
            // As when adding a member: hosts that merge documents test for E_FAIL to keep the first value.
            if (!allowReplace || present.value.Type() != value.Type()) return E_FAIL;
            value.InheritHint(present.value);
            present.value = std::move(value);
            m_names.Truncate(nameStart);
            return S_OK;
        }
        m_members.push_back({static_cast<ULONG>(nameStart), nameSize, std::move(value)});
        return S_OK;
    }

    /// The packed members from `first` on, and their names, moved into a new object.
    ComPtr<JSONObject> ObjectOf(std::size_t first, std::size_t nameBase, Flags flags) {
        auto node = MakeNode<JSONObject>(flags);
        MemberList& members = node->Members();
        members.Reserve({m_members.size() - first, m_names.Size() - nameBase});
        for (std::size_t i = first; i < m_members.size(); ++i) {
            PackedMember& member = m_members[i];
            members.Append({m_names.Data() + member.nameStart, member.nameSize}, std::move(member.value));
        }
        m_members.resize(first);
        m_names.Truncate(nameBase);
        return node;
    }

    Tokens m_tokens;
    ArenaRef m_arena;  ///< Of the packed containers and strings, kept by every container that holds them.
    WaitingLists m_lists;
    std::vector<JSONValue>& m_cells = m_lists.cells;
    std::vector<PackedMember>& m_members = m_lists.members;
    NameText& m_names = m_lists.names;
    std::size_t m_height = 0;
    /// An object tends to be as large as the one before it at its level.
    std::array<MemberList::Extent, kShallowDepth + 1> m_lastExtents;
};

}  // namespace

template <class Node>
HRESULT ParseText(Node& node, BSTR text) noexcept try {
    // Hosts pass an unset text for "nothing to read" and rely on it keeping the node; blank text gives S_FALSE.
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
