#include "json/model/json_value.h"

#include "json/model/json_array.h"
#include "json/model/json_object.h"

namespace vemo::json {

static_assert(sizeof(PackedMember) % alignof(JSONValue) == 0 && alignof(JSONValue) <= alignof(std::max_align_t));

void* JSONValue::Allocate(std::size_t count, std::size_t itemSize, std::size_t nameUnits) {
    if (std::max(count, nameUnits) > INT32_MAX) throw std::bad_alloc();
    return operator new(sizeof(Block) + count * itemSize + nameUnits * sizeof(char16_t));
}

JSONValue JSONValue::Pack(std::span<JSONValue> cells, VARIANT_BOOL caseSensitive, bool allowReplace) {
    auto* const block = new (Allocate(cells.size(), sizeof(JSONValue), 0))
        Block{static_cast<ULONG>(cells.size()), 0, caseSensitive, allowReplace};
    std::uninitialized_move(cells.begin(), cells.end(), block->Cells());
    JSONValue value;
    value.m_bits.type = VT_UNKNOWN;
    value.m_bits.kind = Kind::Cells;
    value.m_bits.block = block;
    return value;
}

JSONValue JSONValue::Pack(std::span<PackedMember> members, StringView names, VARIANT_BOOL caseSensitive,
                          bool allowReplace) {
    auto* const block = new (Allocate(members.size(), sizeof(PackedMember), names.size()))
        Block{static_cast<ULONG>(members.size()), static_cast<ULONG>(names.size()), caseSensitive, allowReplace};
    std::uninitialized_move(members.begin(), members.end(), block->Members());
    std::ranges::copy(names, block->Names());
    JSONValue value;
    value.m_bits.type = VT_UNKNOWN;
    value.m_bits.kind = Kind::Members;
    value.m_bits.block = block;
    return value;
}

PackedView JSONValue::Packed() const noexcept {
    Block& block = *m_bits.block;
    if (m_bits.kind == Kind::Cells) return {false, {block.Cells(), block.count}, {}, nullptr};
    return {true, {}, {block.Members(), block.count}, block.Names()};
}

/// Packed containers are only made by parsing, a few levels deep, so this recursion is short.
void JSONValue::Free() const noexcept {
    Block* const block = m_bits.block;
    if (m_bits.kind == Kind::Cells) {
        std::destroy_n(block->Cells(), block->count);
    } else {
        std::destroy_n(block->Members(), block->count);
    }
    operator delete(block);
}

template <class Node>
ComPtr<Node> JSONValue::MakeLike(const Block& block) {
    auto node = Make<Node>();
    node->put_CaseSensitive(block.caseSensitive);
    node->put_AllowReplace(ToVariantBool(block.allowReplace));
    return node;
}

template <class Node>
void JSONValue::Adopt(ComPtr<Node> node) const noexcept {
    Free();
    m_bits.kind = Node::kKind;
    m_bits.node = node.detach();
}

template <>
HRESULT JSONValue::UnpackAs<JSONArray>() const {
    Block& block = *m_bits.block;
    auto array = MakeLike<JSONArray>(block);
    ElementList& elements = array->Elements();
    elements.Reserve(block.count);
    for (JSONValue& cell : std::span(block.Cells(), block.count)) elements.Append(std::move(cell));
    Adopt(std::move(array));
    return S_OK;
}

template <>
HRESULT JSONValue::UnpackAs<JSONObject>() const {
    Block& block = *m_bits.block;
    auto object = MakeLike<JSONObject>(block);
    MemberList& members = object->Members();
    members.Reserve({block.count, block.nameUnits});
    for (PackedMember& member : std::span(block.Members(), block.count))
        members.Append({block.Names() + member.nameStart, member.nameSize}, std::move(member.value));
    Adopt(std::move(object));
    return S_OK;
}

HRESULT JSONValue::Unpack() const noexcept try {
    if (!IsPacked()) return S_OK;
    return m_bits.kind == Kind::Cells ? UnpackAs<JSONArray>() : UnpackAs<JSONObject>();
}
CATCH_RETURN

void JSONValue::Clear() noexcept {
    if (IsPacked()) {
        Free();
    } else if (auto* const array = AsNode<JSONArray>()) {
        array->InternalRelease();
    } else if (auto* const object = AsNode<JSONObject>()) {
        object->InternalRelease();
    } else if (Type() == VT_BSTR) {
        SysFreeString(m_bits.text);
    } else {
        VARIANT value = Borrow();
        VariantClear(&value);
    }
}

}  // namespace vemo::json
