// Writes a `JSONObject` or a `JSONArray` as JSON text.
#pragma once

#include "vemo/json.h"

namespace vemo::json {

template <class Node>
HRESULT Write(Node& node, BSTR name, IJSONWriter* writer) noexcept;

/// `options` may be null; those that are missing or unsuitable are ignored.
template <class Node>
HRESULT WriteText(Node& node, IPropertySet* options, BSTR* text) noexcept;

}  // namespace vemo::json
