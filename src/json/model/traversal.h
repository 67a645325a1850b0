#pragma once

#include <vector>

#include "json/model/json_object.h"

namespace vemo::json {

/// Appends `object` and then the objects nested in it, in document order. It passes over foreign implementations and
/// over a container that contains itself. E_FAIL when the nesting is too deep for the stack.
HRESULT CollectObjects(JSONObject& object, std::vector<ComPtr<IJSONObject>>& objects);

}  // namespace vemo::json
