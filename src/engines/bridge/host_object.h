// How scripts of every language reach the host's objects and values.
#pragma once

#include <optional>
#include <vector>

#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"

namespace vemo {

struct MemberResult {
    HRESULT code;
    Variant value;
    String error;  ///< For the script to raise when the code is a failure.
};

/// One member of a host object.
struct HostMember {
    static std::optional<HostMember> Find(IDispatch& object, StringView name);

    /// `arguments` are in the script's order; the value to put comes last.
    MemberResult Invoke(WORD flags, std::vector<Variant> arguments = {}) const;

    /// For languages that read a member before they know whether it will be called: nothing when it must be.
    std::optional<MemberResult> ReadIfProperty() const;

    ComPtr<IDispatch> object;
    DISPID id;
};

/// The value as one of the few types that a script must know: empty, null, Boolean, 64-bit integer, double, date,
/// text, scriptable object, or a one-dimensional array of `VARIANT`s. Nothing when it has no such form.
std::optional<Variant> Simplify(const VARIANT& value);

/// An array of `VARIANT`s that takes the elements over.
Variant MakeArrayValue(std::vector<Variant> elements);

inline Variant MakeObjectValue(IDispatch* object) noexcept { return {VT_DISPATCH, ComPtr(object).detach()}; }

}  // namespace vemo
