// Between compact values and what the interfaces pass. The conversions that allocate may throw.
#pragma once

#include "vemo/compact_value.h"
#include "vemo/platform/variant.h"

namespace vemo {

HRESULT VariantToValue(const VARIANT& variant, ZELB::Value& value);
HRESULT ValueToVariant(const ZELB::Value& value, Variant& variant);

/// The type that a kind is handed out as.
VARTYPE VariantTypeOf(ZELB::ValueKind kind) noexcept;

ZELB::GuidBytes ToTextOrder(REFGUID guid) noexcept;
GUID FromTextOrder(const ZELB::GuidBytes& bytes) noexcept;

}  // namespace vemo
