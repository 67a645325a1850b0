/*
 * Keeps members in a hash table that holds one reference on each, and walks them with a cursor
 * that names the next one by its pointer. Code that removes members has to move or clear the
 * cursor, since Next looks it up and steps on without checking that it was found.
 */
#include "collections/set.h"

namespace vemo {

HRESULT Set::Add(IUnknown* object) noexcept try {
    RETURN_IF_NULL(object);
    // A pointer already held is left alone and gains no second reference.
    m_members.try_emplace(object, object);
    return S_OK;
}
CATCH_RETURN

HRESULT Set::Remove(IUnknown* object) noexcept {
    RETURN_IF_NULL(object);
    const auto place = m_members.find(object);
    if (place == m_members.end()) return S_OK;
    const auto member = std::move(place->second);  // Outlives the erasure: an object's end may call back into the set.
    const auto following = m_members.erase(place);
    if (m_cursor == object) MoveCursorTo(following);
    return S_OK;
}

HRESULT Set::RemoveAll() noexcept {
    // Cleared before the swap, whose temporary releases the members and so may call back into the
    // set.
    m_cursor = nullptr;
    Members().swap(m_members);
    return S_OK;
}

HRESULT Set::Find(IUnknown* object, VARIANT_BOOL* found) noexcept {
    RETURN_IF_NULL(object);
    return CopyOut(m_members.contains(object), found);
}

HRESULT Set::Next(IUnknown** object) noexcept {
    RETURN_IF_FAILED(ComPtr<IUnknown>(m_cursor).CopyTo(object));
    if (!m_cursor) return S_FALSE;
    MoveCursorTo(std::next(m_members.find(m_cursor)));
    return S_OK;
}

HRESULT Set::Reset() noexcept {
    MoveCursorTo(m_members.begin());
    return S_OK;
}

void Set::MoveCursorTo(Members::const_iterator place) noexcept {
    m_cursor = place == m_members.end() ? nullptr : place->first;
}

}  // namespace vemo
