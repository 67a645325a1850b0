#pragma once

#include "hubkit/hash.h"
#include "module/component.h"
#include "services/extension_list.h"

namespace vemo {

/// Loads, starts, finds and shuts down the classes with which other components extend a host.
class ExtensionManager final
    : public Component<ExtensionManager, IExtensionManager, IExtensionManagerAdmin, IJITExtensionManager> {
public:
    static constexpr ClassInfo kClass{CLSID_ExtensionManager, u"ExtensionManager", u"\"vemo.Extensions\"", u"\"\""};

    ~ExtensionManager() override { m_extensions.ShutdownAll(); }

    HRESULT get_ExtensionCount(LONG* count) noexcept override { return CopyOut(m_extensions.Count(), count); }
    HRESULT get_Extension(LONG index, IExtension** extension) noexcept override {
        return m_extensions.GetObject(index, extension);
    }
    HRESULT get_ExtensionCLSID(LONG index, IUID** clsid) noexcept override {
        return m_extensions.GetClass(index, clsid);
    }
    HRESULT FindExtension(VARIANT key, IExtension** extension) noexcept override;

    HRESULT StartupExtensions(IUID* category, IUID* jitCategory, VARIANT* initData) noexcept override;
    HRESULT ShutdownExtensions() noexcept override;
    HRESULT AddExtension(IUID* clsid, VARIANT* initData) noexcept override;

    HRESULT get_JITExtensionCount(LONG* count) noexcept override;
    HRESULT get_JITExtensionCLSID(LONG index, IUID** clsid) noexcept override;
    HRESULT IsLoaded(IUID* clsid, VARIANT_BOOL* loaded) noexcept override;
    HRESULT UnloadExtension(IUnknown* extension) noexcept override;
    HRESULT InsertExtension(IUID* clsid, IExtension* extension) noexcept override;
    HRESULT Reserved() noexcept override { return E_NOTIMPL; }

private:
    bool WasStarted(REFCLSID clsid) const noexcept { return m_startedClasses.Lookup(clsid); }

    /// Creates, lists and starts one class. `loaded` stays empty when the class has been started before.
    HRESULT Load(REFCLSID clsid, VARIANT& initData, ComPtr<IExtension>& loaded);

    ExtensionList m_extensions;
    Hash<CLSID, bool> m_startedClasses;
    CATID m_jitCategory{};
    std::vector<CLSID> m_jitClasses;  ///< Listed on first demand.
    Variant m_initData;
};

}  // namespace vemo
