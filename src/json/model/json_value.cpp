#include "json/model/json_value.h"

namespace vemo::json {

void JSONValue::Clear() noexcept {
    if (IsNode()) {
        m_bits.node->InternalRelease();
    } else if (Type() == VT_BSTR) {
        SysFreeString(m_bits.text);
    } else {
        VARIANT value = Borrow();
        VariantClear(&value);
    }
}

}  // namespace vemo::json
