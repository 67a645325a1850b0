#pragma once

#include "module/component.h"
#include "vemo/classify.h"
#include "vemo/services.h"

namespace vemo {

/// A bridge for hosts whose language has arrays but cannot put them into a `VARIANT`.
class SystemHelper final : public Component<SystemHelper, ISystemBridge> {
public:
    static constexpr ClassInfo kClass{CLSID_SystemHelper, u"SystemHelper"};

    HRESULT CallWithArrays(IClassifyGEN* target, SAFEARRAY** doubles, SAFEARRAY** integers,
                           LONG* out) noexcept override {
        RETURN_IF_NULL(target && doubles && integers);
        // Detached at once, so that the values only borrow the arrays.
        return target->Classify(Variant(VT_ARRAY | VT_R8, *doubles).detach(),
                                Variant(VT_ARRAY | VT_I4, *integers).detach(), out);
    }
};

}  // namespace vemo
