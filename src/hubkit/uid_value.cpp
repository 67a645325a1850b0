#include "hubkit/uid_value.h"

#include "platform/service.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

HRESULT GuidOf(IUnknown* uid, GUID& guid) noexcept {
    RETURN_IF_NULL(uid);
    const auto admin = Query<IUIDAdmin>(uid);
    return admin ? admin->GetGUID(&guid, nullptr) : E_INVALIDARG;
}

HRESULT CreateUid(REFGUID guid, IUID** uid) noexcept {
    RETURN_IF_NULL(uid);
    *uid = nullptr;
    ComPtr<IUIDAdmin> admin;
    RETURN_IF_FAILED(CreateInstanceAs(admin, CLSID_UID));
    RETURN_IF_FAILED(admin->SetGUID(&guid, 0));
    return Query<IUID>(admin).CopyTo(uid);
}

}  // namespace vemo
