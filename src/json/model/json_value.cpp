#include "json/model/json_value.h"

#include "json/model/json_array.h"
#include "json/model/json_object.h"

namespace vemo::json {
namespace {

/// Nearly every container has its cell as its only owner, and then nobody else can be counting.
template <class Node>
void ReleaseNode(Node* node) noexcept {
    if (node->ReferenceCount() == 1) {
        delete node;
    } else {
        node->InternalRelease();
    }
}

}  // namespace

void JSONValue::Clear() noexcept {
    if (auto* const array = AsNode<JSONArray>()) {
        ReleaseNode(array);
    } else if (auto* const object = AsNode<JSONObject>()) {
        ReleaseNode(object);
    } else if (Type() == VT_BSTR) {
        SysFreeString(m_bits.text);
    } else {
        VARIANT value = Borrow();
        VariantClear(&value);
    }
}

}  // namespace vemo::json
