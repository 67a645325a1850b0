// Component categories: identifiers under which pluggable classes are listed in the registry.
#pragma once

#include "vemo/platform/unknown.h"

namespace vemo {

inline constexpr CLSID CLSID_StdComponentCategoriesMgr = "{0002E005-0000-0000-C000-000000000046}"_guid;
inline constexpr CATID CATID_Programmable = "{40FC6ED5-2438-11CF-A3DB-080036F12502}"_guid;

struct CATEGORYINFO {
    CATID catid;
    LCID lcid;
    char16_t szDescription[128];
};

/// Removing what is not registered succeeds. REGDB_E_WRITEREGDB when the registry cannot be written.
struct ICatRegister : Extends<IUnknown, "{0002E012-0000-0000-C000-000000000046}"_guid> {
    virtual HRESULT RegisterCategories(ULONG count, const CATEGORYINFO* categories) noexcept = 0;
    virtual HRESULT UnRegisterCategories(ULONG count, const CATID* categories) noexcept = 0;
    virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept = 0;
    virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept = 0;
    virtual HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept = 0;
    virtual HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept = 0;
};

}  // namespace vemo
