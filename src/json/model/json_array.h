/*
 * Declares the COM array of JSON values, which keeps its cells in an `ElementList` and its flags
 * in `JSONBase`. Indexed reads pass the result of `At`, a cell or null, to a shared helper that
 * converts it and fills `value` and `found`. Values are added at the back through `Add`, or at a
 * chosen index through `SetValueAt`. Parsing and writing work on the same list.
 */
#pragma once

#include "json/model/element_list.h"
#include "json/model/json_base.h"
#include "json/model/value_reads.h"
#include "json/supports_error_info.h"
#include "module/component.h"
#include "vemo/classes.h"

namespace vemo {

class JSONArray final : public Component<JSONArray, IJSONArray2, IJSONArrayEx, SupportsErrorInfo>, public JSONBase {
public:
    static constexpr ClassInfo kClass{CLSID_JSONArray, u"JSONArray"};
    static constexpr auto kKind = json::JSONValue::Kind::Array;

    JSONArray() noexcept {}  // NOLINT(modernize-use-equals-default): defaulted, it would zero the whole object first

    HRESULT ParseString(BSTR json) noexcept override;
    // A document read from its top starts at depth 0; `ReadFromReader` takes the depth from a
    // caller that is already inside other containers.
    HRESULT ParseJSON(IJSONReader* reader) noexcept override { return ReadFromReader(reader, 0); }
    HRESULT ReadFromReader(IJSONReader* reader, LONG depth) noexcept override;
    HRESULT ToJSONString(IPropertySet* options, BSTR* json) noexcept override;
    HRESULT ToJSON(BSTR name, IJSONWriter* writer) noexcept override;

    HRESULT get_CaseSensitive(VARIANT_BOOL* sensitive) noexcept override { return CopyOut(m_caseSensitive, sensitive); }
    // Unconverted, unlike the object's: hosts read back the value they set, and nested objects judge it themselves.
    HRESULT put_CaseSensitive(VARIANT_BOOL sensitive) noexcept override { return Store(m_caseSensitive, sensitive); }
    HRESULT get_AllowReplace(VARIANT_BOOL* allow) noexcept override { return CopyOut(m_allowReplace, allow); }
    HRESULT put_AllowReplace(VARIANT_BOOL allow) noexcept override {
        // Only VARIANT_TRUE, which is -1, switches this on: a host that passes 1 stores false.
        // `put_CaseSensitive` above would keep the 1.
        return Store(m_allowReplace, allow == VARIANT_TRUE);
    }

    // The cast loses nothing, because `ElementList` refuses to grow beyond INT32_MAX cells.
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(static_cast<LONG>(m_elements.Size()), count); }
    HRESULT GetValue(LONG index, VARIANT* value) noexcept override;
    HRESULT IsValueNull(LONG index, VARIANT_BOOL* isNull) noexcept override;
    HRESULT GetValueAsDate(LONG index, DATE* value, VARIANT_BOOL* found) noexcept override {
        // Here and in the typed reads below, a bad index is not rejected on the spot: `At` yields
        // null, and the helper decides what the caller gets.
        return GetAsDate(At(index), value, found);
    }
    HRESULT GetValueAsBoolean(LONG index, VARIANT_BOOL* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(At(index), value, found);
    }
    HRESULT GetValueAsLong(LONG index, LONG* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(At(index), value, found);
    }
    HRESULT GetValueAsInt64(LONG index, LONGLONG* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(At(index), value, found);
    }
    HRESULT GetValueAsUInt64(LONG index, ULONGLONG* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(At(index), value, found);
    }
    HRESULT GetValueAsDouble(LONG index, double* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(At(index), value, found);
    }
    HRESULT GetValueAsString(LONG index, BSTR* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(At(index), value, found);
    }
    HRESULT GetValueAsDateEx(LONG index, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept override;
    HRESULT GetValueAsObject(LONG index, IJSONObject** value, VARIANT_BOOL* found) noexcept override {
        return HandOut(At(index), value, found);
    }
    HRESULT GetValueAsArray(LONG index, IJSONArray** value, VARIANT_BOOL* found) noexcept override {
        return HandOut(At(index), value, found);
    }

    HRESULT AddVariant(VARIANT value) noexcept override {
        // Inserting at the size is an append: with three elements the index is 3, and the rotation
        // in `Insert` has nothing to move. Going through `SetValueAt` also copies the VARIANT,
        // which stays the caller's.
        return SetValueAt(static_cast<LONG>(m_elements.Size()), value);
    }
    HRESULT AddDate(DATE value) noexcept override;
    // Any nonzero value counts as true, so 1 and VARIANT_TRUE store the same element.
    HRESULT AddBoolean(VARIANT_BOOL value) noexcept override { return Add(Variant(value != 0)); }
    HRESULT AddLong(LONG value) noexcept override { return Add(Variant(value)); }
    HRESULT AddInt64(LONGLONG value) noexcept override { return Add(Variant(value)); }
    HRESULT AddUInt64(ULONGLONG value) noexcept override { return Add(Variant(VT_UI8, value)); }
    HRESULT AddDouble(double value) noexcept override { return Add(Variant(value)); }
    HRESULT AddDoubleWithPrecision(double value, LONG decimals) noexcept override;
    HRESULT AddString(BSTR value) noexcept override;
    HRESULT AddNull() noexcept override { return Add(Variant()); }
    HRESULT AddJSONObject(IJSONObject* value) noexcept override { return AddIdentity(value); }
    HRESULT AddJSONArray(IJSONArray* value) noexcept override { return AddIdentity(value); }
    // The element is appended empty and returned for the caller to fill; the array and the caller
    // then refer to the same node.
    HRESULT CreateElementObject(IJSONObject** element) noexcept override;
    HRESULT CreateElementArray(IJSONArray** element) noexcept override;
    HRESULT SetValueAt(LONG index, VARIANT value) noexcept override;

    HRESULT DeleteAt(LONG index) noexcept override;
    HRESULT DeleteAll() noexcept override;

    HRESULT AddSerializedObject(IPropertySet* options, IJSONObjectSerialize* object) noexcept override;
    HRESULT AddSerializedArray(IPropertySet* options, IJSONArraySerialize* array) noexcept override;
    HRESULT GetSerializedObject(IPropertySet* options, LONG index, IUnknown** object,
                                VARIANT_BOOL* found) noexcept override;
    HRESULT GetSerializedArray(IPropertySet* options, LONG index, BSTR typeName, IUnknown** object,
                               VARIANT_BOOL* found) noexcept override;
    HRESULT GetSerializedValue(IPropertySet* options, LONG index, BSTR typeName, IUnknown** object,
                               VARIANT_BOOL* found) noexcept override;

    // Direct access to the cells, without the index checks of the COM methods. `ElementList`
    // checks no index itself, so the caller has to stay below `Size()`.
    json::ElementList& Elements() noexcept { return m_elements; }
    // Reaches `IJSONArray` by way of `IJSONArray2`, the interface that the class lists as a base.
    // No reference is added, so the caller must already hold one or pass one along.
    IJSONArray* AsInterface() noexcept { return static_cast<IJSONArray2*>(this); }

private:
    /// Null for a bad index.
    const json::JSONValue* At(LONG index) const noexcept {
        // The sign is tested first, then the size: with three elements, 0 to 2 give a cell, while
        // -1 and 3 give null. The pointer is good only until the list changes, since an append may
        // move the cells to a larger block and a delete shifts them.
        return index >= 0 && std::cmp_less(index, m_elements.Size()) ? &m_elements[index] : nullptr;
    }
    // Takes over the value and appends it, with `decimals` as a hint kept beside it; a failure to
    // grow the list comes back as an HRESULT.
    HRESULT Add(Variant value, LONG decimals = json::JSONValue::kNoHint) noexcept;
    HRESULT AddIdentity(IUnknown* object) noexcept;
    template <class Node, class Interface>
    HRESULT CreateElement(Interface** element) noexcept;

    // Three cells lie inside the object itself. Appending a fourth moves them to a heap block of
    // 16, the larger of twice the capacity and 16.
    json::ElementList m_elements;
};

}  // namespace vemo
