#pragma once

#include <map>

#include "module/component.h"
#include "vemo/collections.h"

namespace vemo {

/// Numbers by number, remembering the order of addition.
class LongToLongMap final : public Component<LongToLongMap, ILongToLongMap> {
public:
    static constexpr ClassInfo kClass{CLSID_LongToLongMap, u"LongToLongMap"};

    LongToLongMap();

    HRESULT Add(LONG key, LONG value) noexcept override;
    HRESULT get_Value(LONG key, LONG* value) noexcept override;
    // The live list, not a copy: hosts keep it and read the keys added since.
    HRESULT get_Keys(ILongArray** keys) noexcept override { return m_keys.CopyTo(keys); }

private:
    std::map<LONG, LONG> m_values;
    ComPtr<ILongArray> m_keys;
};

}  // namespace vemo
