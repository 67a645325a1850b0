#include "services/input_device_manager.h"

#include "platform/object_model/categories.h"

namespace vemo {

HRESULT InputDeviceManager::Startup(VARIANT* initData) noexcept try {
    if (!m_devices.IsEmpty()) return E_UNEXPECTED;
    RETURN_IF_NULL(initData);
    RETURN_IF_FAILED(m_initData.CopyFrom(*initData));
    m_devices.CreateAll(ClassesOfCategory(InputDeviceCategory));
    m_devices.StartAll([&](const ExtensionList::Entry& entry) { return entry.object->Startup(initData); });
    return S_OK;
}
CATCH_RETURN

HRESULT InputDeviceManager::Shutdown() noexcept {
    m_devices.ShutdownAll();
    m_initData = {};
    return S_OK;
}

HRESULT InputDeviceManager::FindDevice(VARIANT key, IExtension** device) noexcept {
    RETURN_IF_NULL(device);
    ExtensionList::Wanted wanted;
    *device = nullptr;
    RETURN_IF_FAILED(ExtensionList::ReadKey(key, wanted));
    *device = m_devices.Find(wanted).detach();
    return *device ? S_OK : S_FALSE;
}

}  // namespace vemo
