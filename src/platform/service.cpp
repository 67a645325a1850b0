#include "platform/service.h"

#include <new>

namespace vemo {

HRESULT CurrentExceptionResult() noexcept try { throw; } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
} catch (...) {
    return E_FAIL;
}

}  // namespace vemo
