#pragma once

#include "module/component.h"
#include "vemo/services.h"

namespace vemo {

/// Turns name strings and packed bytes back into name objects.
class NameFactory final : public Component<NameFactory, INameFactory> {
public:
    static constexpr ClassInfo kClass{CLSID_NameFactory, u"NameFactory"};

    HRESULT Find(BSTR nameString, IEnumName** names) noexcept override;
    HRESULT PackageNames(IEnumName* names, VARIANT* bytes) noexcept override;
    HRESULT UnpackageNames(VARIANT* bytes, IEnumName** names) noexcept override;
};

}  // namespace vemo
