// Copying and comparing by way of the stored form.
#pragma once

#include "module/component.h"
#include "vemo/platform/stream.h"

namespace vemo {

/// `IPersistStream` with a dirty flag.
class HKCloneBase : public IPersistStream {
public:
    HRESULT IsDirty() noexcept override { return m_dirty ? S_OK : S_FALSE; }

protected:
    bool m_dirty = false;
};

/// Gives `IClone` to a class that can `Load` and `Save` itself: `class X : public Component<X, HKClone, IX>`.
/// Two objects are equal when they save the same bytes.
class HKClone : public Component<HKClone, IClone, HKCloneBase> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"HKClone"};

    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept override;
};

}  // namespace vemo
