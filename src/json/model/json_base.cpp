/*
 * Hands nested objects and arrays to callers with the flags of the container that holds them. Both
 * HandOut overloads go through HandOutAs, which turns a packed cell into a real node, queries the
 * wanted interface and sets the flags anew at each hand-out. PassOnCaseSensitivity does less, for
 * a VARIANT that is already filled.
 */
#include "json/model/json_base.h"

#include "platform/service.h"

namespace vemo {

template <class Extended, class Plain>
HRESULT JSONBase::HandOutAs(const json::JSONValue* cell, Plain** value, VARIANT_BOOL* found) const noexcept {
    RETURN_IF_NULL(value);
    // Object() answers null for a packed container, so without this step a parsed member would be
    // reported as not found.
    if (cell) RETURN_IF_FAILED(cell->Unpack());
    auto nested = Query<Plain>(cell ? cell->Object() : nullptr);
    if (const auto extended = Query<Extended>(nested)) {
        extended->put_CaseSensitive(m_caseSensitive);
        extended->put_AllowReplace(ToVariantBool(m_allowReplace));
    } else if constexpr (std::is_same_v<Plain, IJSONObject>) {
        if (nested) nested->put_CaseSensitive(m_caseSensitive);
    }
    if (found) *found = ToVariantBool(nested != nullptr);
    *value = nested.detach();
    return S_OK;
}

HRESULT JSONBase::HandOut(const json::JSONValue* cell, IJSONObject** value, VARIANT_BOOL* found) const noexcept {
    return HandOutAs<IJSONObjectEx>(cell, value, found);
}

HRESULT JSONBase::HandOut(const json::JSONValue* cell, IJSONArray** value, VARIANT_BOOL* found) const noexcept {
    return HandOutAs<IJSONArrayEx>(cell, value, found);
}

void JSONBase::PassOnCaseSensitivity(const VARIANT& value) const noexcept {
    // JSONObject takes only VARIANT_TRUE as on, so any other nonzero flag is normalised first.
    const VARIANT_BOOL sensitive = ToVariantBool(m_caseSensitive != VARIANT_FALSE);
    if (const auto object = Query<IJSONObject>(ObjectOf(value))) {
        object->put_CaseSensitive(sensitive);
    } else if (const auto array = Query<IJSONArrayEx>(ObjectOf(value))) {
        array->put_CaseSensitive(sensitive);
    }
}

}  // namespace vemo
