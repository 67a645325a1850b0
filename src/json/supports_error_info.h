#pragma once

#include "vemo/platform/error_info.h"

namespace vemo {

/// For a component's list of bases: claims error information for every interface, though it has no error source.
struct SupportsErrorInfo : ISupportErrorInfo {
    HRESULT InterfaceSupportsErrorInfo(REFIID) noexcept final { return S_OK; }
};

}  // namespace vemo
