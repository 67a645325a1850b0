#include "json/model/json_value.h"

#include "json/model/json_array.h"
#include "json/model/json_object.h"

namespace vemo::json {

void JSONValue::Clear() noexcept {
    if (auto* const array = AsNode<JSONArray>()) {
        array->InternalRelease();
    } else if (auto* const object = AsNode<JSONObject>()) {
        object->InternalRelease();
    } else if (Type() == VT_BSTR) {
        SysFreeString(m_bits.text);
    } else {
        VARIANT value = Borrow();
        VariantClear(&value);
    }
}

}  // namespace vemo::json
