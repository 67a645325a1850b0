#pragma once

#include <optional>

#include "platform/text/text.h"
#include "vemo/collections.h"
#include "vemo/platform/variant.h"

namespace vemo {

/// Typed reads of a property set, which may be null. A value of another type counts as absent.
class PropertyReader {
public:
    explicit PropertyReader(IPropertySet* set) noexcept : m_set(set) {}

    /// Throws when memory runs out: taking that for absence could turn a check off.
    std::optional<Variant> Value(BSTR name) const {
        Variant value;
        const HRESULT result = m_set ? m_set->GetProperty(name, &value) : E_FAIL;
        if (result == E_OUTOFMEMORY) throw std::bad_alloc();
        return result == S_OK ? std::optional(std::move(value)) : std::nullopt;
    }

    std::optional<String> Text(BSTR name) const {
        const auto value = Value(name);
        return value && value->vt == VT_BSTR ? std::optional<String>(View(value->bstrVal)) : std::nullopt;
    }
    String TextOrEmpty(BSTR name) const { return Text(name).value_or(String()); }

    std::optional<LONG> Long(BSTR name) const {
        const auto value = Value(name);
        return value && value->vt == VT_I4 ? std::optional(value->lVal) : std::nullopt;
    }

    std::optional<VARIANT_BOOL> Boolean(BSTR name) const {
        const auto value = Value(name);
        return value && value->vt == VT_BOOL ? std::optional(value->boolVal) : std::nullopt;
    }
    bool IsTrue(BSTR name) const { return Boolean(name) == VARIANT_TRUE; }

private:
    IPropertySet* m_set;
};

}  // namespace vemo
