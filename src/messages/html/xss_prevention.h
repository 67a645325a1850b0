#pragma once

#include "messages/html/allowed_elements.h"
#include "module/component.h"
#include "vemo/messages.h"

namespace vemo {

/// Makes HTML fragments safe to show, or tells whether they are.
class XssPrevention final : public Component<XssPrevention, IXssPrevention> {
public:
    static constexpr ClassInfo kClass{CLSID_XssPrevention, u"XssPrevention"};

    HRESULT IsClean(BSTR text, VARIANT_BOOL* clean) noexcept override;
    HRESULT Sanitize(BSTR text, VARIANT_BOOL repair, BSTR* result) noexcept override;
    HRESULT AddAllowedElement(BSTR element) noexcept override;

private:
    html::AllowedElements m_allowed;
};

}  // namespace vemo
