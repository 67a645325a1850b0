#include "collections/long_to_long_map.h"

#include "collections/arrays/typed_arrays.h"

namespace vemo {

LongToLongMap::LongToLongMap() : m_keys(Make<LongArray>()) {}

HRESULT LongToLongMap::Add(LONG key, LONG value) noexcept try {
    const auto [pair, isNew] = m_values.try_emplace(key, value);
    if (!isNew) return S_FALSE;
    const HRESULT result = m_keys->Add(key);
    if (FAILED(result)) m_values.erase(pair);
    return result;
}
CATCH_RETURN

HRESULT LongToLongMap::get_Value(LONG key, LONG* value) noexcept {
    RETURN_IF_NULL(value);
    const auto pair = m_values.find(key);
    return pair == m_values.end() ? S_FALSE : CopyOut(pair->second, value);
}

}  // namespace vemo
