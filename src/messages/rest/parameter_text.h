#pragma once

#include <functional>

#include "platform/text/text.h"
#include "vemo/collections.h"

namespace vemo {

/// Calls `visit` with the name and the text form, not yet encoded, of each parameter in turn. The first failure ends
/// the walk; E_INVALIDARG for a value that has no text form.
HRESULT ForEachParameterText(IPropertySet& parameters, const std::function<HRESULT(BSTR name, BSTR text)>& visit);

}  // namespace vemo
