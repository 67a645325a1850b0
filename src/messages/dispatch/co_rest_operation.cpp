/*
 * Converts the operation's lists to and from comma-separated strings, and gives its description as
 * a JSON object that RESTSupport fills.
 */
#include "messages/dispatch/co_rest_operation.h"

namespace vemo {

HRESULT CoRESTOperation::Join(const std::vector<String>& items, BSTR* list) noexcept try {
    String joined;
    for (const String& item : items) joined.append(joined.empty() ? u"" : u",").append(item);
    return CopyOut(joined, list);
}
CATCH_RETURN

HRESULT CoRESTOperation::Split(BSTR list, std::vector<String>& items) noexcept try {
    items = RESTSupport::Tokenize(View(list));
    return S_OK;
}
CATCH_RETURN

HRESULT CoRESTOperation::ToJSONObject(IJSONObject** object) noexcept try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    // The object is filled through a local pointer, so a failure halfway leaves the caller with
    // null.
    ComPtr<IJSONObject> json;
    RETURN_IF_FAILED(RESTSupport::ToJSONObject(m_operation, json));
    return json.CopyTo(object);
}
CATCH_RETURN

}  // namespace vemo
