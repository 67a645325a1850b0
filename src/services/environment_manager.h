#pragma once

#include <mutex>

#include "hubkit/hash.h"
#include "module/component.h"
#include "vemo/services.h"

namespace vemo {

/// Lets code that has no reference to other code find the objects that it has registered.
class EnvironmentManager final : public Component<EnvironmentManager, IEnvironmentManager> {
public:
    static constexpr ClassInfo kClass{CLSID_EnvironmentManager, u"EnvironmentManager"};

    HRESULT GetEnvironment(IUID* id, IUnknown** object) noexcept override;
    HRESULT AddEnvironment(IUID* id, IUnknown* object) noexcept override;

private:
    std::mutex m_mutex;
    Hash<GUID, ComPtr<IUnknown>> m_environments;
};

}  // namespace vemo
