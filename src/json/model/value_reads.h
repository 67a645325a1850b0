// The typed getters of objects and arrays, once the cell is found; a null `cell` is one that was not. A value that
// cannot be converted is not found, and only a lack of memory or a null pointer is a failure.
#pragma once

#include "json/model/json_value.h"

namespace vemo::json {

HRESULT GetAs(const JSONValue* cell, VARIANT_BOOL* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAs(const JSONValue* cell, LONG* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAs(const JSONValue* cell, LONGLONG* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAs(const JSONValue* cell, ULONGLONG* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAs(const JSONValue* cell, double* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAs(const JSONValue* cell, float* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAs(const JSONValue* cell, BSTR* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAsDate(const JSONValue* cell, DATE* value, VARIANT_BOOL* found) noexcept;
HRESULT GetAsType(const JSONValue* cell, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept;

}  // namespace vemo::json
