#include "json/model/traversal.h"

#include "json/model/json_array.h"
#include "platform/system/stack.h"

namespace vemo::json {
namespace {

HRESULT CollectFrom(const JSONValue& cell, std::vector<ComPtr<IJSONObject>>& objects) {
    RETURN_IF_FAILED(cell.Unpack());  // The objects inside are handed out.
    if (!cell.Object()) return S_OK;
    if (!HasStackRoom()) return E_FAIL;
    if (const auto object = ImplementationOf<JSONObject>(cell.Object())) return CollectObjects(*object, objects);
    const auto array = ImplementationOf<JSONArray>(cell.Object());
    if (!array) return S_OK;
    const JSONBase::Visit visit(*array);
    for (std::size_t i = 0; visit && i < array->Elements().Size(); ++i)
        RETURN_IF_FAILED(CollectFrom(array->Elements()[i], objects));
    return S_OK;
}

}  // namespace

HRESULT CollectObjects(JSONObject& object, std::vector<ComPtr<IJSONObject>>& objects) {
    const JSONBase::Visit visit(object);
    if (!visit) return S_OK;
    objects.emplace_back(object.AsInterface());
    for (std::size_t i = 0; i < object.Members().Size(); ++i)
        RETURN_IF_FAILED(CollectFrom(object.Members().ValueAt(i), objects));
    return S_OK;
}

}  // namespace vemo::json
