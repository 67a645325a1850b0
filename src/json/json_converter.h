/*
 * Checks the arguments of a conversion between objects and JSON, then leaves the work to a
 * converter that the host registers.
 */
#pragma once

#include "module/component.h"
#include "vemo/classes.h"
#include "vemo/json.h"

namespace vemo {

/// Passes each request on to the host's converter. Without one, no object can be converted.
class JSONConverter final : public Component<JSONConverter, IJSONConverter> {
public:
    // The host's own converter has a different class ID, so creating it does not lead back here.
    static constexpr ClassInfo kClass{CLSID_JSONConverter, u"JSONConverter"};

    HRESULT ToJSONObject(IUnknown* object, LONG flags, IJSONObject* target) noexcept override {
        if (!object || !target) return E_INVALIDARG;
        return m_outside ? m_outside->ToJSONObject(object, flags, target) : E_NOTIMPL;
    }

    HRESULT FromJSONObject(IJSONObject* source, LONG flags, IUnknown** object) noexcept override {
        if (!source || !object) return E_INVALIDARG;
        *object = nullptr;
        return m_outside ? m_outside->FromJSONObject(source, flags, object) : E_NOTIMPL;
    }

private:
    // Looked up once, when this object is made; if that yields none, both methods return
    // E_NOTIMPL.
    ComPtr<IJSONConverter> m_outside = CreateInstanceAs<IJSONConverter>(CLSID_OutsideJSONConverter);
};

}  // namespace vemo
