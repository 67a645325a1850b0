/*
 * Packs parsed containers into arena blocks and turns them into JSONArray or JSONObject nodes on
 * demand. Pack moves the items behind a Block header and keeps the flags in the cell; Unpack moves
 * them on into a new node, which keeps the arena alive, and then marks the block as taken. Clear
 * releases whatever a cell holds, according to its type and kind.
 */
#include "json/model/json_value.h"

#include "json/model/json_array.h"
#include "json/model/json_object.h"
#include "platform/text/short_texts.h"

namespace vemo::json {

// A packed member is two ULONGs and a 16-byte cell, 24 bytes in all, so each cell in an array of
// them stays aligned.
static_assert(sizeof(PackedMember) % alignof(JSONValue) == 0 && alignof(JSONValue) <= alignof(std::max_align_t));

namespace {

JSONValue& ValueOf(JSONValue& cell) noexcept { return cell; }
JSONValue& ValueOf(PackedMember& member) noexcept { return member.value; }

}  // namespace

JSONValue::Block* JSONValue::Allocate(ParseArena& arena, std::size_t count, std::size_t itemSize,
                                      std::size_t nameUnits) {
    // The limit keeps the top bit of count free for kTaken; a larger count would look like a block
    // already emptied.
    if (std::max(count, nameUnits) > INT32_MAX) throw std::bad_alloc();
    // Two members with five units of names take 16 + 2 * 24 + 5 * 2 = 74 bytes.
    void* const bytes = arena.Allocate(sizeof(Block) + count * itemSize + nameUnits * sizeof(char16_t));
    return new (bytes) Block{static_cast<ULONG>(count), static_cast<ULONG>(nameUnits), &arena};
}

template <class Item>
JSONValue JSONValue::PackedOf(Kind kind, Block* block, std::span<Item> items, VARIANT_BOOL caseSensitive,
                              bool allowReplace) noexcept {
    auto* target = reinterpret_cast<Item*>(block + 1);
    bool holds = false;
    for (Item& item : items) {
        // Asked before the move, which leaves the source empty and holding nothing.
        holds |= ValueOf(item).HoldsResources();
        new (target++) Item(std::move(item));
    }
    JSONValue value;
    // Matches the layout of PackedFlags: case sensitivity in the low 16 bits, replacing in the
    // byte above. Both on gives 0x1FFFF; the USHORT cast stops VARIANT_TRUE, which is -1, from
    // filling the upper half.
    const auto flags = static_cast<ULONG>(static_cast<USHORT>(caseSensitive) | ULONG{allowReplace} << 16);
    value.Store(VT_UNKNOWN, holds, kind, flags, reinterpret_cast<std::uintptr_t>(block));
    return value;
}

JSONValue JSONValue::Pack(ParseArena& arena, std::span<JSONValue> cells, VARIANT_BOOL caseSensitive,
                          bool allowReplace) {
    Block* const block = Allocate(arena, cells.size(), sizeof(JSONValue), 0);
    return PackedOf(Kind::Cells, block, cells, caseSensitive, allowReplace);
}

JSONValue JSONValue::Pack(ParseArena& arena, std::span<PackedMember> members, StringView names,
                          VARIANT_BOOL caseSensitive, bool allowReplace) {
    Block* const block = Allocate(arena, members.size(), sizeof(PackedMember), names.size());
    JSONValue value = PackedOf(Kind::Members, block, members, caseSensitive, allowReplace);
    CopyShort(block->Names(), names.data(), names.size() * sizeof(char16_t));
    return value;
}

JSONValue JSONValue::LentText(ParseArena& arena, StringView text) {
    if (text.empty()) return {VT_BSTR, BSTR{}};
    JSONValue value;
    value.Store(VT_BSTR, kNoHint, Kind::Lent, 0, reinterpret_cast<std::uintptr_t>(arena.Text(text)));
    return value;
}

PackedView JSONValue::Packed() const noexcept {
    // The view points into the block and copies nothing. Its count pointer lets IsIntact notice an
    // unpacking that happens later, while the arena lives.
    Block& block = *m_bits.block;
    if (m_bits.kind == Kind::Cells) return {false, {block.Cells(), block.count}, {}, nullptr, &block.count};
    return {true, {}, {block.Members(), block.count}, block.Names(), &block.count};
}

/// Packed containers are only made by parsing, a few levels deep, so this recursion is short. The block's memory
/// goes with its arena.
void JSONValue::Free() const noexcept {
    // For a packed container this byte says whether any item holds resources; if none does, the
    // destructors can be skipped.
    if (!m_bits.decimals) return;
    Block* const block = m_bits.block;
    if (m_bits.kind == Kind::Cells) {
        std::destroy_n(block->Cells(), block->count);
    } else {
        std::destroy_n(block->Members(), block->count);
    }
}

template <class Node>
ComPtr<Node> JSONValue::MakeLike() const {
    auto node = Make<Node>();
    node->put_CaseSensitive(m_bits.flags.caseSensitive);
    node->put_AllowReplace(ToVariantBool(m_bits.flags.allowReplace));
    // The moved cells may still point into the arena, as lent strings or nested packed containers.
    node->Keep(ArenaRef(m_bits.block->arena));
    return node;
}

template <class Node>
void JSONValue::Adopt(ComPtr<Node> node) const noexcept {
    // Must run while m_bits still names the block. Items already moved out are empty, so
    // destroying them releases nothing.
    Free();
    m_bits.decimals = kNoHint;
    // These bits held the container's flags, and Borrow would copy them into the caller's VARIANT.
    m_bits.decimalHigh = 0;
    m_bits.kind = Node::kKind;
    m_bits.node = node.detach();
}

template <>
HRESULT JSONValue::UnpackAs<JSONArray>() const {
    Block& block = *m_bits.block;
    auto array = MakeLike<JSONArray>();
    ElementList& elements = array->Elements();
    // Room is made before the first move, so if memory runs out here the value is still packed and
    // complete.
    elements.Reserve(block.count);
    for (JSONValue& cell : std::span(block.Cells(), block.count)) elements.Append(std::move(cell));
    Adopt(std::move(array));
    block.count |= PackedView::kTaken;
    return S_OK;
}

template <>
HRESULT JSONValue::UnpackAs<JSONObject>() const {
    Block& block = *m_bits.block;
    auto object = MakeLike<JSONObject>();
    MemberList& members = object->Members();
    members.Reserve({block.count, block.nameUnits});
    for (PackedMember& member : std::span(block.Members(), block.count))
        members.Append({block.Names() + member.nameStart, member.nameSize}, std::move(member.value));
    Adopt(std::move(object));
    // Marked last, through the reference taken before Adopt overwrote the pointer. The spans,
    // Names() and Free all compute from count: with the mark set, 3 would read as 0x80000003.
    block.count |= PackedView::kTaken;
    return S_OK;
}

HRESULT JSONValue::Unpack() const noexcept try {
    if (!IsPacked()) return S_OK;
    return m_bits.kind == Kind::Cells ? UnpackAs<JSONArray>() : UnpackAs<JSONObject>();
}
CATCH_RETURN

void JSONValue::Clear() noexcept {
    // Tested first, because a packed cell has type VT_UNKNOWN but points to a block, on which
    // Release must not be called. The bits are left as they were, so this suits only a value that
    // is being destroyed.
    if (IsPacked()) {
        Free();
    } else if (auto* const array = AsNode<JSONArray>()) {
        array->InternalRelease();
    } else if (auto* const object = AsNode<JSONObject>()) {
        object->InternalRelease();
    } else if (Type() == VT_BSTR) {
        // Lent text belongs to the arena and was not made by SysAllocString.
        if (m_bits.kind != Kind::Lent) SysFreeString(m_bits.text);
    } else {
        VARIANT value = Borrow();
        VariantClear(&value);
    }
}

}  // namespace vemo::json
