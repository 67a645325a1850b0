#include "services/environment_manager.h"

#include "hubkit/uid_value.h"

namespace vemo {

HRESULT EnvironmentManager::GetEnvironment(IUID* id, IUnknown** object) noexcept {
    RETURN_IF_NULL(object);
    GUID key{};
    RETURN_IF_FAILED(GuidOf(id, key));
    const std::scoped_lock lock(m_mutex);
    const ComPtr<IUnknown>* filed = m_environments.Lookup(key);
    // The out keeps what it held when nothing is filed: hosts pass in a default and go on with it.
    return filed ? filed->CopyTo(object) : E_FAIL;
}

HRESULT EnvironmentManager::AddEnvironment(IUID* id, IUnknown* object) noexcept try {
    RETURN_IF_NULL(object);
    GUID key{};
    RETURN_IF_FAILED(GuidOf(id, key));
    ComPtr<IUnknown> replaced;  // Released after the lock: its end may call the manager.
    const std::scoped_lock lock(m_mutex);
    if (ComPtr<IUnknown>* filed = m_environments.Lookup(key)) replaced = std::move(*filed);
    m_environments.SetAt(key, object);
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
