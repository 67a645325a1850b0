#pragma once

#include "platform/service.h"
#include "vemo/classes.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/xml.h"

namespace vemo::json {

/// Calls a method of the thread's type mapper. No object keeps the mapper, so each may move between threads.
template <class I, class... Parameters, class... Arguments>
HRESULT CallTypeMapper(HRESULT (I::*method)(Parameters...) noexcept, Arguments... arguments) noexcept {
    ComPtr<I> mapper;
    RETURN_IF_FAILED(CreateInstanceAs(mapper, CLSID_XMLTypeMapper));
    return (mapper.get()->*method)(arguments...);
}

}  // namespace vemo::json
