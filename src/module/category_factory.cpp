#include "module/category_factory.h"

#include "hubkit/uid_value.h"

namespace vemo {

HRESULT CategoryFactory::put_CategoryID(IUID* category) noexcept try {
    CATID id{};
    RETURN_IF_FAILED(GuidOf(category, id));
    m_classes = CategoryMgr(id);
    return S_OK;
}
CATCH_RETURN

HRESULT CategoryFactory::CreateNext(IUnknown** object) noexcept try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    if (!m_classes) return E_INVALIDARG;
    if (const auto next = m_classes->CreateNext<IUnknown>()) return next.CopyTo(object);
    // Hosts that fill a pool call on after S_FALSE and expect the first class again.
    m_classes->Reset();
    return S_FALSE;
}
CATCH_RETURN

}  // namespace vemo
