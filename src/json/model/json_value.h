#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstring>
#include <span>

#include "json/model/parse_arena.h"
#include "module/unknown.h"
#include "platform/service.h"
#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"

namespace vemo::json {

struct PackedMember;
struct PackedView;

/// One cell of a document. It owns the sixteen bytes of a `VARIANT` that can hold anything, and keeps its own notes in
/// those that only a DECIMAL uses.
class JSONValue {
public:
    /// A container that the document made itself is known without asking it. A parsed container is kept as its bare
    /// `Cells` or `Members` until somebody asks for it as an object: most are never asked for. A parsed string is
    /// `Lent`: it lives in the arena of its parse, which the containers that hold it keep.
    enum class Kind : BYTE { Other, Object, Array, Cells, Members, Lent };

    static constexpr LONG kNoHint = -1;

    JSONValue() noexcept { Store(VT_EMPTY, kNoHint, Kind::Other, 0, 0); }

    /// A floating-point number is written with `decimals` decimals when that is 0 to 127.
    explicit JSONValue(Variant&& value, LONG decimals = kNoHint) noexcept {
        std::memcpy(static_cast<void*>(&m_bits), static_cast<VARIANT*>(&value), sizeof m_bits);
        value.vt = VT_EMPTY;
        if (m_bits.type == VT_DECIMAL) return;
        SetHint(decimals);
        m_bits.kind = Kind::Other;
    }

    /// Any type but a DECIMAL from its bits, as for a `Variant`.
    template <class T>
    JSONValue(VARTYPE type, T bits) noexcept {
        static_assert(sizeof(T) <= sizeof(std::uint64_t));
        std::uint64_t payload = 0;
        std::memcpy(&payload, &bits, sizeof(T));  // NOLINT(bugprone-sizeof-expression): a pointer's bits are meant
        Store(type, kNoHint, Kind::Other, 0, payload);
    }

    /// `Node` is `JSONObject` or `JSONArray`.
    template <class Node>
    explicit JSONValue(ComPtr<Node> node) noexcept : m_bits{VT_UNKNOWN, kNoHint, Node::kKind, {0}, {node.detach()}} {}

    /// Takes over `cells` or `members`, whose names are in `names`, into a block of `arena`. The container that they
    /// become has these flags.
    static JSONValue Pack(ParseArena& arena, std::span<JSONValue> cells, VARIANT_BOOL caseSensitive, bool allowReplace);
    static JSONValue Pack(ParseArena& arena, std::span<PackedMember> members, StringView names,
                          VARIANT_BOOL caseSensitive, bool allowReplace);
    /// A string of `arena`, which a holder of this value must keep. Empty text is a null string, as elsewhere.
    static JSONValue LentText(ParseArena& arena, StringView text);

    JSONValue(JSONValue&& other) noexcept : m_bits(other.m_bits) { other.m_bits.type = VT_EMPTY; }
    JSONValue& operator=(JSONValue&& other) noexcept {
        JSONValue old(std::move(other));
        std::swap(m_bits, old.m_bits);
        return *this;
    }
    ~JSONValue() {
        if (m_bits.type > VT_DATE) Clear();
    }

    /// Whether dropping the value frees or releases anything. A number, a Boolean, a string of an arena and a packed
    /// container with only such values inside need nothing: the arena goes as a whole.
    bool HoldsResources() const noexcept {
        switch (Type()) {
            case VT_BSTR: return m_bits.kind != Kind::Lent;
            case VT_UNKNOWN: return !IsPacked() || m_bits.decimals != 0;
            case VT_BOOL:
            case VT_ERROR:
            case VT_DECIMAL:
            case VT_I1:
            case VT_UI1:
            case VT_UI2:
            case VT_UI4:
            case VT_I8:
            case VT_UI8:
            case VT_INT:
            case VT_UINT: return false;
            default: return Type() > VT_DATE;
        }
    }

    VARTYPE Type() const noexcept { return m_bits.type; }
    bool IsNull() const noexcept { return Type() == VT_EMPTY || Type() == VT_NULL; }
    LONG Hint() const noexcept { return Type() == VT_R8 || Type() == VT_R4 ? m_bits.decimals : kNoHint; }

    /// Not for a DECIMAL.
    void SetHint(LONG decimals) noexcept {
        std::uint64_t payload = 0;
        std::memcpy(&payload, &m_bits.node, sizeof payload);
        Store(m_bits.type, static_cast<std::int8_t>(decimals >= 0 && decimals <= INT8_MAX ? decimals : kNoHint),
              m_bits.kind, m_bits.decimalHigh, payload);
    }

    /// Takes over the hint of the value that this one replaces, unless it has its own.
    void InheritHint(const JSONValue& replaced) noexcept {
        if (replaced.Hint() != kNoHint && Hint() == kNoHint) m_bits.decimals = replaced.m_bits.decimals;
    }

    /// The container, if the document made it and it is a `Node`.
    template <class Node>
    Node* AsNode() const noexcept {
        return Type() == VT_UNKNOWN && m_bits.kind == Node::kKind ? static_cast<Node*>(m_bits.node) : nullptr;
    }

    bool IsPacked() const noexcept {
        return Type() == VT_UNKNOWN && (m_bits.kind == Kind::Cells || m_bits.kind == Kind::Members);
    }
    /// Only for a packed container.
    PackedView Packed() const noexcept;
    /// Makes a packed container the `JSONArray` or `JSONObject` that it stands for, which then holds the packed
    /// containers inside it. Nothing changes that a caller could see.
    HRESULT Unpack() const noexcept;

    /// The object of a VT_UNKNOWN cell, without a reference; else null. Null for a packed container: unpack it first.
    IUnknown* Object() const noexcept {
        if (Type() != VT_UNKNOWN || IsPacked()) return nullptr;
        return IsNode() ? m_bits.node->AsUnknown() : m_bits.object;
    }

    /// The value, still owned by the cell. Unpack a container first: packed, it is lent as a null object.
    VARIANT Borrow() const noexcept {
        VARIANT value{};
        if (IsPacked()) {
            value.vt = VT_UNKNOWN;
            return value;
        }
        std::memcpy(&value, &m_bits, sizeof m_bits);
        if (Type() != VT_DECIMAL) value.wReserved1 = 0;
        if (Type() == VT_UNKNOWN && m_bits.kind != Kind::Other) value.punkVal = Object();
        return value;
    }

    /// `target` must be initialised.
    HRESULT CopyTo(VARIANT* target) const noexcept {
        RETURN_IF_FAILED(Unpack());
        const VARIANT value = Borrow();
        return VariantCopy(target, &value);
    }

private:
    /// A block of this header, then the cells or the members, then the names. The container's flags are in its cell.
    struct alignas(8) Block {
        ULONG count;
        ULONG nameUnits;
        ParseArena* arena;

        JSONValue* Cells() noexcept { return reinterpret_cast<JSONValue*>(this + 1); }
        PackedMember* Members() noexcept { return reinterpret_cast<PackedMember*>(this + 1); }
        char16_t* Names() noexcept;
    };

    /// Of a packed container, in the bits that a DECIMAL alone uses.
    struct PackedFlags {
        VARIANT_BOOL caseSensitive;
        bool allowReplace;
    };

    /// Every constructor sets all of them.
    struct Bits {
        VARTYPE type;
        std::int8_t decimals;  ///< Of a packed container: whether it holds resources.
        Kind kind;
        union {
            ULONG decimalHigh;
            PackedFlags flags;
        };
        union {
            Unknown* node;
            IUnknown* object;
            BSTR text;
            Block* block;
        };
    };
    static_assert(sizeof(Bits) == sizeof(DECIMAL) && offsetof(Bits, decimals) == 2 && offsetof(Bits, kind) == 3 &&
                  offsetof(Bits, decimalHigh) == 4 && offsetof(Bits, node) == 8);

    /// Sets all the bits with one store. A value is mostly moved on soon after it is made, by a read of all sixteen
    /// bytes, and such a read of bytes that several narrower stores have just written waits until they reach the
    /// cache: in a parse, that wait cost more than the rest of taking a value.
    void Store(VARTYPE type, std::int8_t decimals, Kind kind, ULONG high, std::uint64_t payload) const noexcept {
        const std::uint64_t low = std::uint64_t{type} | std::uint64_t{static_cast<BYTE>(decimals)} << 16 |
                                  std::uint64_t{static_cast<BYTE>(kind)} << 24 | std::uint64_t{high} << 32;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&m_bits),
                         _mm_set_epi64x(static_cast<long long>(payload), static_cast<long long>(low)));
    }

    bool IsNode() const noexcept {
        return Type() == VT_UNKNOWN && (m_bits.kind == Kind::Object || m_bits.kind == Kind::Array);
    }
    void Clear() noexcept;
    /// A block of `arena` for `count` items of `itemSize` bytes and `nameUnits` units of names.
    static Block* Allocate(ParseArena& arena, std::size_t count, std::size_t itemSize, std::size_t nameUnits);
    /// Moves `items` into `block` and answers the packed container of it, with these flags, which holds resources when
    /// one of them does.
    template <class Item>
    static JSONValue PackedOf(Kind kind, Block* block, std::span<Item> items, VARIANT_BOOL caseSensitive,
                              bool allowReplace) noexcept;
    void Free() const noexcept;
    template <class Node>
    HRESULT UnpackAs() const;
    /// A new container with the flags of this packed one, holding its arena.
    template <class Node>
    ComPtr<Node> MakeLike() const;
    /// Frees the packed block and holds `node` in its place.
    template <class Node>
    void Adopt(ComPtr<Node> node) const noexcept;

    mutable Bits m_bits;  ///< Unpacking changes how a value is held, never what it is.
};

/// A member of a packed object; its name is in the packed block.
struct PackedMember {
    ULONG nameStart;
    ULONG nameSize;
    JSONValue value;
};

/// A packed container, read-only.
struct PackedView {
    /// Marks the count of a block whose items a container took over when somebody asked for it.
    static constexpr ULONG kTaken = 0x80000000;

    bool isObject = false;
    std::span<const JSONValue> cells;
    std::span<const PackedMember> members;
    const char16_t* names = nullptr;
    const ULONG* count = nullptr;

    /// Whether the items are still here. A reader that calls out to a host between them must ask: the host may ask
    /// for the container meanwhile.
    bool IsIntact() const noexcept { return (*count & kTaken) == 0; }

    StringView NameAt(std::size_t index) const noexcept {
        return {names + members[index].nameStart, members[index].nameSize};
    }
};

inline char16_t* JSONValue::Block::Names() noexcept { return reinterpret_cast<char16_t*>(Members() + count); }

}  // namespace vemo::json
