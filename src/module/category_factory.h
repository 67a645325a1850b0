#pragma once

#include <optional>

#include "hubkit/category_mgr.h"
#include "module/component.h"

namespace vemo {

/// Creates an object of each class of a component category in turn.
class CategoryFactory final : public Component<CategoryFactory, ICategoryFactory> {
public:
    static constexpr ClassInfo kClass{CLSID_CategoryFactory, u"CategoryFactory"};

    HRESULT put_CategoryID(IUID* category) noexcept override;
    HRESULT CreateNext(IUnknown** object) noexcept override;

private:
    std::optional<CategoryMgr> m_classes;
};

}  // namespace vemo
