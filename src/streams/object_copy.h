#pragma once

#include "module/component.h"
#include "vemo/streams.h"

namespace vemo {

/// Copies an object graph by saving it into memory and loading it back.
class ObjectCopy final : public Component<ObjectCopy, IObjectCopy> {
public:
    static constexpr ClassInfo kClass{CLSID_ObjectCopy, u"ObjectCopy"};

    HRESULT Copy(IUnknown* source, IUnknown** copy) noexcept override;
    HRESULT Overwrite(IUnknown* source, IUnknown** target) noexcept override;
};

}  // namespace vemo
