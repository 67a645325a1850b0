#include "services/message_logger.h"

namespace vemo {
namespace {

constexpr StringView kDisablePopups = u"DisableUIPopups";
constinit std::atomic<bool> disableUIPopups{false};

}  // namespace

bool MessageLogger::PopupsDisabled() noexcept { return disableUIPopups; }

HRESULT MessageLogger::SetValue(BSTR name, VARIANT value) noexcept {
    if (ViewToNul(name) != kDisablePopups || value.vt != VT_BOOL) return S_FALSE;
    disableUIPopups = value.boolVal == VARIANT_TRUE;  // A 1 clears it: scripts that pass 1 have always seen pop-ups.
    return S_OK;
}

HRESULT MessageLogger::GetValue(BSTR name, VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    return ViewToNul(name) == kDisablePopups ? Variant(PopupsDisabled()).CopyTo(value) : S_FALSE;
}

}  // namespace vemo
