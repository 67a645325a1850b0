// A REST service as plain values, and its description in JSON.
#pragma once

#include <optional>
#include <vector>

#include "platform/text/text.h"
#include "vemo/json.h"
#include "vemo/messages.h"
#include "vemo/platform/com_ptr.h"

namespace vemo::RESTSupport {

struct RESTOperation {
    String name;
    std::vector<String> firstList;
    std::vector<String> secondList;
    String text;
    std::optional<bool> option;  ///< A dispatcher does not know it.
};

struct RESTResource {
    String name;
    bool isCollection = false;
    bool collectionOption = false;
    bool resourceOption = false;
    bool extraOption = false;
    String text;
    std::vector<RESTResource> resources;
    std::vector<RESTOperation> operations;
};

/// The items between the commas of a list, trimmed and without the empty ones.
std::vector<String> Tokenize(StringView list);

/// Copies a tree, which may be of the caller's own classes. E_FAIL for one that contains itself.
HRESULT BuildResourceTree(IRESTResource& source, RESTResource& copy);

HRESULT ToJSONObject(const RESTOperation& operation, ComPtr<IJSONObject>& json);
HRESULT ToJSONObject(const RESTResource& resource, ComPtr<IJSONObject>& json);

}  // namespace vemo::RESTSupport
