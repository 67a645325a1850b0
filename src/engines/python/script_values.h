// Values between the host and Python. The caller holds the interpreter lock; a failure leaves a Python exception set.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>

#include "engines/bridge/host_object.h"

namespace vemo::python {

struct Releaser {
    void operator()(PyObject* object) const noexcept { Py_DECREF(object); }
};
/// Owns one reference; empty after a failure.
using Object = std::unique_ptr<PyObject, Releaser>;

/// The evaluations that this thread has entered with the interpreter lock held, so that the entry points that they
/// call need not take it again. It is 0 while the thread calls the host without the lock. Every entry point reads it,
/// so it lives in the threads' static block, where a read is one load rather than a call into the loader.
[[gnu::tls_model("initial-exec")]] inline thread_local constinit int enteredHolds = 0;

/// Refuses a text that is not well-formed UTF-16.
Object ToPython(StringView text) noexcept;
Object ToPython(const VARIANT& value);

std::optional<String> TextOf(PyObject* object);
std::optional<Variant> ValueOf(PyObject* object);

}  // namespace vemo::python
