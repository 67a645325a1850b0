/*
 * Declares the COM object behind a JSON object: a member list joined with the flags and the arena
 * that JSONBase holds. Lookups by name go through FindMember, and the Add methods end in AddMember
 * or CreateMember, so case sensitivity and the replace rule are applied in a few places. Simple
 * getters and setters are written here, while those with several steps are in the source file.
 */
#pragma once

#include "json/model/json_base.h"
#include "json/model/member_list.h"
#include "json/model/value_reads.h"
#include "json/supports_error_info.h"
#include "module/component.h"
#include "vemo/classes.h"

namespace vemo {

class JSONObject final : public Component<JSONObject, IJSONObject3, IJSONObjectEx, SupportsErrorInfo, IJSONTraversal>,
                         public JSONBase {
public:
    static constexpr ClassInfo kClass{CLSID_JSONObject, u"JSONObject"};
    // The tag that a cell stores beside a node of this class. JSONValue::AsNode compares it and
    // then casts without a query, so it must differ from the tag of JSONArray.
    static constexpr auto kKind = json::JSONValue::Kind::Object;

    JSONObject() noexcept {}  // NOLINT(modernize-use-equals-default): defaulted, it would zero the whole object first

    HRESULT ParseString(BSTR json) noexcept override;
    HRESULT ParseJSON(IJSONReader* reader) noexcept override { return ReadFromReader(reader, 0); }
    HRESULT ReadFromReader(IJSONReader* reader, LONG depth) noexcept override;
    HRESULT ToJSONString(IPropertySet* options, BSTR* json) noexcept override;
    HRESULT ToJSON(BSTR name, IJSONWriter* writer) noexcept override;

    HRESULT get_CaseSensitive(VARIANT_BOOL* sensitive) noexcept override { return CopyOut(m_caseSensitive, sensitive); }
    // On for VARIANT_TRUE alone, as every switch of the model: hosts that pass 1 have always got the switch off.
    HRESULT put_CaseSensitive(VARIANT_BOOL sensitive) noexcept override {
        return Store(m_caseSensitive, ToVariantBool(sensitive == VARIANT_TRUE));
    }
    HRESULT get_AllowReplace(VARIANT_BOOL* allow) noexcept override { return CopyOut(m_allowReplace, allow); }
    HRESULT put_AllowReplace(VARIANT_BOOL allow) noexcept override {
        return Store(m_allowReplace, allow == VARIANT_TRUE);
    }

    // Valid indexes for GetMemberAt run from 0 to this count less one.
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(static_cast<LONG>(m_members.Size()), count); }
    HRESULT MemberExists(BSTR name, VARIANT_BOOL* exists) noexcept override {
        // True also for a member whose value is null, for instance after ClearMemberValue.
        return CopyOut(FindMember(name) != nullptr, exists);
    }
    HRESULT IsValueNull(BSTR name, VARIANT_BOOL* isNull) noexcept override;
    HRESULT GetMemberAt(LONG index, BSTR* name, VARIANT* value) noexcept override;
    HRESULT GetValue(BSTR name, VARIANT* value, VARIANT_BOOL* found) noexcept override;
    // The reads of a single scalar type pass the cell, or null for a missing name, straight to the
    // shared readers and do not parse a stream member first. GetMemberAt, GetValue and
    // GetValueAsObject do, as does GetValueAsDateEx for types other than VT_DATE.
    HRESULT GetValueAsDate(BSTR name, DATE* value, VARIANT_BOOL* found) noexcept override {
        return GetAsDate(FindMember(name), value, found);
    }
    HRESULT GetValueAsBoolean(BSTR name, VARIANT_BOOL* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(FindMember(name), value, found);
    }
    HRESULT GetValueAsLong(BSTR name, LONG* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(FindMember(name), value, found);
    }
    HRESULT GetValueAsInt64(BSTR name, LONGLONG* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(FindMember(name), value, found);
    }
    HRESULT GetValueAsUInt64(BSTR name, ULONGLONG* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(FindMember(name), value, found);
    }
    HRESULT GetValueAsDouble(BSTR name, double* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(FindMember(name), value, found);
    }
    HRESULT GetValueAsFloat(BSTR name, float* value, VARIANT_BOOL* found) noexcept override {
        return GetAs(FindMember(name), value, found);
    }
    HRESULT GetValueAsString(BSTR name, BSTR* value, VARIANT_BOOL* found) noexcept override;
    HRESULT GetValueAsDateEx(BSTR name, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept override;
    HRESULT GetValueAsObject(BSTR name, IJSONObject** value, VARIANT_BOOL* found) noexcept override;
    // No stream is resolved here, because ResolveRawMember only makes objects. HandOut checks
    // value for null itself.
    HRESULT GetValueAsArray(BSTR name, IJSONArray** value, VARIANT_BOOL* found) noexcept override {
        return HandOut(FindMember(name), value, found);
    }

    HRESULT AddDate(BSTR name, DATE value) noexcept override;
    // Any nonzero value is stored as true, so 1 counts here, unlike in the switches above.
    HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept override { return AddMember(name, Variant(value != 0)); }
    HRESULT AddLong(BSTR name, LONG value) noexcept override { return AddMember(name, Variant(value)); }
    HRESULT AddInt64(BSTR name, LONGLONG value) noexcept override { return AddMember(name, Variant(value)); }
    // The type is named so that large values stay unsigned: 18446744073709551615 must not turn
    // into -1.
    HRESULT AddUInt64(BSTR name, ULONGLONG value) noexcept override { return AddMember(name, Variant(VT_UI8, value)); }
    HRESULT AddFloat(BSTR name, float value) noexcept override { return AddMember(name, Variant(value)); }
    HRESULT AddDouble(BSTR name, double value) noexcept override { return AddMember(name, Variant(value)); }
    HRESULT AddDoubleWithPrecision(BSTR name, double value, LONG decimals) noexcept override;
    HRESULT AddString(BSTR name, BSTR value) noexcept override;
    // An empty variant stands for JSON null; JSONValue::IsNull accepts VT_EMPTY and VT_NULL alike.
    HRESULT AddNull(BSTR name) noexcept override { return AddMember(name, Variant()); }
    HRESULT AddVariant(BSTR name, VARIANT value) noexcept override;
    // The object is shared, not copied, so later changes to it show in this document. Since it is
    // stored through a Variant, its cell is marked Kind::Other even when it is a JSONObject, and
    // AsNode does not find it.
    HRESULT AddJSONObject(BSTR name, IJSONObject* value) noexcept override { return AddIdentity(name, value); }
    HRESULT AddJSONArray(BSTR name, IJSONArray* value) noexcept override { return AddIdentity(name, value); }
    HRESULT AddUnknown(BSTR name, IUnknown* object) noexcept override;
    HRESULT CreateMemberObject(BSTR name, IJSONObject** member) noexcept override;
    HRESULT CreateMemberArray(BSTR name, IJSONArray** member) noexcept override;

    HRESULT ClearMemberValue(BSTR name) noexcept override;
    HRESULT DeleteMember(BSTR name) noexcept override;
    HRESULT DeleteAll() noexcept override;

    HRESULT AddSerializedObject(IPropertySet* options, BSTR name, IJSONObjectSerialize* object) noexcept override;
    HRESULT AddSerializedArray(IPropertySet* options, BSTR name, IJSONArraySerialize* array) noexcept override;
    HRESULT GetSerializedObject(IPropertySet* options, BSTR name, IUnknown** object,
                                VARIANT_BOOL* found) noexcept override;
    HRESULT GetSerializedArray(IPropertySet* options, BSTR name, BSTR typeName, IUnknown** object,
                               VARIANT_BOOL* found) noexcept override;

    HRESULT GetObjectEnumerator(IEnumJSONObject** objects) noexcept override;

    // Direct access to the list, past AddMember and its replace rule. Unpacking a parsed object
    // uses it to move the members over in their order.
    json::MemberList& Members() noexcept { return m_members; }
    // The cast by way of IJSONObject3 settles which base the pointer comes from. No reference is
    // added: CreateMember passes on the one it has detached.
    IJSONObject* AsInterface() noexcept { return static_cast<IJSONObject3*>(this); }

private:
    // Null when the name is null or not in the list; otherwise a pointer into m_members, which the
    // caller does not own.
    json::JSONValue* FindMember(BSTR name) noexcept;
    // Takes over the value. CreateMember does not come through here, because its cell must carry
    // the node's kind, which a Variant would lose.
    HRESULT AddMember(BSTR name, Variant value, LONG decimals = json::JSONValue::kNoHint) noexcept;
    HRESULT AddIdentity(BSTR name, IUnknown* object) noexcept;
    // Node is the class to make, and Interface is what the caller receives.
    template <class Node, class Interface>
    HRESULT CreateMember(BSTR name, Interface** member) noexcept;

    // Cells may point into m_arena, so code that drops or replaces the arena must empty this list
    // first, as DeleteAll does.
    json::MemberList m_members;
};

}  // namespace vemo
