// Creates value objects by their type names and fills them from JSON. A type that makes nothing, or nothing with a JSON
// form, answers E_INVALIDARG. Where the "type" member is read, the optional `found` tells whether there was one.
#pragma once

#include "vemo/json.h"

namespace vemo::json {

/// By the "type" member, after the options' translator has seen the source.
HRESULT RestoreTranslated(IPropertySet* options, IJSONObject& source, IUnknown** object, VARIANT_BOOL* found) noexcept;

/// By `typeName`, or by the "type" member when that is empty. An unknown type leaves no error information.
HRESULT RestoreQuietly(IPropertySet* options, IJSONObject& source, BSTR typeName, IUnknown** object,
                       VARIANT_BOOL* found) noexcept;

HRESULT RestoreArray(IPropertySet* options, IJSONArray& source, BSTR typeName, IUnknown** object) noexcept;

/// Quiet too, and an array that refuses its elements is handed out new and empty.
HRESULT RestoreArrayOrEmpty(IPropertySet* options, IJSONArray& source, BSTR typeName, IUnknown** object) noexcept;

}  // namespace vemo::json
