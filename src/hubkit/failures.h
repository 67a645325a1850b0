// For steps whose own failure code is not passed on. A lack of memory always is, or it would pass for bad input.
#pragma once

#include "vemo/platform/result.h"

namespace vemo {

/// For a step whose failure does not count, unless memory ran out.
constexpr HRESULT OnlyOutOfMemory(HRESULT result) noexcept { return result == E_OUTOFMEMORY ? result : S_OK; }

/// For a step whose failure is E_FAIL, unless memory ran out.
constexpr HRESULT AsPlainFailure(HRESULT result) noexcept {
    return SUCCEEDED(result) || result == E_OUTOFMEMORY ? result : E_FAIL;
}

}  // namespace vemo
