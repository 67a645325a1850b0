#pragma once

#include <boost/unordered_map.hpp>

#include "module/component.h"
#include "vemo/collections.h"

namespace vemo {

/// Distinct interface pointers, with a cursor. Membership is by the pointer given, not by the object's identity: hosts
/// add and find an object through the same interface. The cursor stands nowhere until `Reset`, as hosts expect.
class Set final : public Component<Set, ISet> {
public:
    static constexpr ClassInfo kClass{CLSID_Set, u"Set"};

    HRESULT Add(IUnknown* object) noexcept override;
    HRESULT Remove(IUnknown* object) noexcept override;
    HRESULT RemoveAll() noexcept override;
    HRESULT Find(IUnknown* object, VARIANT_BOOL* found) noexcept override;
    HRESULT Next(IUnknown** object) noexcept override;
    HRESULT Reset() noexcept override;
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(static_cast<LONG>(m_members.size()), count); }

private:
    /// Each pointer with the reference on it, so that looking one up never calls the object.
    using Members = boost::unordered_map<IUnknown*, ComPtr<IUnknown>>;

    void MoveCursorTo(Members::const_iterator place) noexcept;

    Members m_members;
    IUnknown* m_cursor = nullptr;  ///< The member that comes next: unlike an iterator, it outlives the table's growth.
};

}  // namespace vemo
