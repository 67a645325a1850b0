// Values and collections.
#pragma once

#include "vemo/module.h"

namespace vemo {

/// `Array`: a list of objects, which may be null. An index outside the list answers E_INVALIDARG.
struct IArray : Extends<IUnknown, "{AAFB54D9-AAF8-11D2-87F3-0000F8751720}"_guid> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Element(LONG index, IUnknown** element) noexcept = 0;
    virtual HRESULT Add(IUnknown* element) noexcept = 0;
    /// Inserts before `index`; -1 appends.
    virtual HRESULT Insert(LONG index, IUnknown* element) noexcept = 0;
    virtual HRESULT Remove(LONG index) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
};

}  // namespace vemo
