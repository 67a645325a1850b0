/*
 * Rethrows the exception being handled to sort it by type. Call it only while one is being
 * handled; otherwise `throw;` ends the process.
 */
#include "platform/service.h"

#include <new>
#include <stdexcept>

namespace vemo {

HRESULT CurrentExceptionResult() noexcept try { throw; } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
} catch (const std::length_error&) {
    return E_OUTOFMEMORY;
} catch (...) {
    return E_FAIL;
}

}  // namespace vemo
