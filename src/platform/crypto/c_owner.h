#pragma once

#include <memory>

namespace vemo {

template <auto Free>
struct CDeleter {
    void operator()(auto* object) const noexcept { Free(object); }
};

/// Owns an object of a C library, given the function that frees it.
template <class T, auto Free>
using COwner = std::unique_ptr<T, CDeleter<Free>>;

}  // namespace vemo
