#pragma once

#include "module/component.h"

namespace vemo {

/// Creates component categories, fills them from type libraries and lists their classes.
class ComponentCategoryManager final
    : public Component<ComponentCategoryManager, IComponentCategoryManager, IComponentCategoryInfo> {
public:
    static constexpr ClassInfo kClass{CLSID_ComponentCategoryManager, u"ComponentCategoryManager"};

    HRESULT CreateCategory(BSTR name, IUID* category) noexcept override;
    HRESULT SetupClassesByInterface(BSTR typeLibrary, IUID* iid, IUID* category, VARIANT_BOOL add) noexcept override;
    HRESULT SetupClass(BSTR typeLibrary, IUID* clsid, IUID* category, VARIANT_BOOL add) noexcept override;

    HRESULT GetCategoryClasses(IUnknown* category, IEnumUID** classes) noexcept override;
};

}  // namespace vemo
