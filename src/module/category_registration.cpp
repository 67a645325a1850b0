#include "module/category_registration.h"

#include "vemo/platform/categories.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

HRESULT RegisterComponentCategory(REFGUID category, StringView description) noexcept {
    ComPtr<ICatRegister> manager;
    RETURN_IF_FAILED(CreateInstanceAs(manager, CLSID_StdComponentCategoriesMgr));
    CATEGORYINFO info{category, LOCALE_ENGLISH_US, {}};
    description.copy(info.szDescription, std::size(info.szDescription) - 1);
    return manager->RegisterCategories(1, &info);
}

HRESULT RegisterClassImplCategory(REFCLSID clsid, REFGUID category) noexcept {
    ComPtr<ICatRegister> manager;
    RETURN_IF_FAILED(CreateInstanceAs(manager, CLSID_StdComponentCategoriesMgr));
    return manager->RegisterClassImplCategories(clsid, 1, &category);
}

HRESULT UnregisterClassImplCategory(REFCLSID clsid, REFGUID category) noexcept {
    ComPtr<ICatRegister> manager;
    RETURN_IF_FAILED(CreateInstanceAs(manager, CLSID_StdComponentCategoriesMgr));
    return manager->UnRegisterClassImplCategories(clsid, 1, &category);
}

}  // namespace vemo
