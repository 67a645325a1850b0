#pragma once

#include "module/component.h"
#include "services/extension_list.h"

namespace vemo {

/// Loads, starts, finds and shuts down the classes of the input-device category.
class InputDeviceManager final : public Component<InputDeviceManager, IInputDeviceManager> {
public:
    static constexpr ClassInfo kClass{CLSID_InputDeviceManager, u"InputDeviceManager"};

    // Ending the devices is the host's step: when the manager goes, their drivers may be gone already.
    ~InputDeviceManager() override { m_devices.Abandon(); }

    HRESULT Startup(VARIANT* initData) noexcept override;
    HRESULT Shutdown() noexcept override;
    HRESULT Reserved() noexcept override { return E_NOTIMPL; }
    HRESULT get_DeviceCount(LONG* count) noexcept override { return CopyOut(m_devices.Count(), count); }
    HRESULT get_Device(LONG index, IExtension** device) noexcept override { return m_devices.GetObject(index, device); }
    HRESULT get_DeviceCLSID(LONG index, IUID** clsid) noexcept override { return m_devices.GetClass(index, clsid); }
    HRESULT FindDevice(VARIANT key, IExtension** device) noexcept override;

private:
    ExtensionList m_devices;
    Variant m_initData;  ///< Held for as long as the devices may use what it refers to.
};

}  // namespace vemo
