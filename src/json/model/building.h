// Fills a `JSONObject` or a `JSONArray` from JSON text.
#pragma once

#include "vemo/json.h"

namespace vemo::json {

template <class Node>
HRESULT ParseText(Node& node, BSTR text) noexcept;

/// From the container that `reader` stands on, which lies `depth` levels below the top.
template <class Node>
HRESULT Build(Node& node, IJSONReader* reader, LONG depth) noexcept;

}  // namespace vemo::json
