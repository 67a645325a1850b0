#pragma once

#include <cstring>

#include "module/unknown.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"

namespace vemo::json {

/// One cell of a document. It owns the sixteen bytes of a `VARIANT` that can hold anything, and keeps its own notes in
/// those that only a DECIMAL uses.
class JSONValue {
public:
    /// A container that the document made itself is known without asking it.
    enum class Kind : BYTE { Other, Object, Array };

    static constexpr LONG kNoHint = -1;

    JSONValue() noexcept = default;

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
    JSONValue(VARTYPE type, T bits) noexcept : m_bits{type, kNoHint, Kind::Other, 0, {nullptr}} {
        std::memcpy(&m_bits.node, &bits, sizeof(T));  // NOLINT(bugprone-sizeof-expression): a pointer's bits are meant
    }

    /// `Node` is `JSONObject` or `JSONArray`.
    template <class Node>
    explicit JSONValue(ComPtr<Node> node) noexcept : m_bits{VT_UNKNOWN, kNoHint, Node::kKind, 0, {node.detach()}} {}

    JSONValue(JSONValue&& other) noexcept : m_bits(other.m_bits) { other.m_bits.type = VT_EMPTY; }
    JSONValue& operator=(JSONValue&& other) noexcept {
        JSONValue old(std::move(other));
        std::swap(m_bits, old.m_bits);
        return *this;
    }
    ~JSONValue() {
        if (m_bits.type > VT_DATE) Clear();
    }

    VARTYPE Type() const noexcept { return m_bits.type; }
    bool IsNull() const noexcept { return Type() == VT_EMPTY || Type() == VT_NULL; }
    LONG Hint() const noexcept { return Type() == VT_R8 || Type() == VT_R4 ? m_bits.decimals : kNoHint; }

    /// Not for a DECIMAL.
    void SetHint(LONG decimals) noexcept {
        m_bits.decimals = static_cast<std::int8_t>(decimals >= 0 && decimals <= INT8_MAX ? decimals : kNoHint);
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

    /// The object of a VT_UNKNOWN cell, without a reference; else null.
    IUnknown* Object() const noexcept {
        if (Type() != VT_UNKNOWN) return nullptr;
        return IsNode() ? m_bits.node->AsUnknown() : m_bits.object;
    }

    /// The value, still owned by the cell.
    VARIANT Borrow() const noexcept {
        VARIANT value{};
        std::memcpy(&value, &m_bits, sizeof m_bits);
        if (Type() != VT_DECIMAL) value.wReserved1 = 0;
        if (IsNode()) value.punkVal = Object();
        return value;
    }

    /// `target` must be initialised.
    HRESULT CopyTo(VARIANT* target) const noexcept {
        const VARIANT value = Borrow();
        return VariantCopy(target, &value);
    }

private:
    struct Bits {
        VARTYPE type = VT_EMPTY;
        std::int8_t decimals = kNoHint;
        Kind kind = Kind::Other;
        ULONG decimalHigh = 0;
        union {
            Unknown* node = nullptr;
            IUnknown* object;
            BSTR text;
        };
    };
    static_assert(sizeof(Bits) == sizeof(DECIMAL));

    bool IsNode() const noexcept { return Type() == VT_UNKNOWN && m_bits.kind != Kind::Other; }
    void Clear() noexcept;

    Bits m_bits;
};

}  // namespace vemo::json
