#include "module/class_factory.h"

#include <memory>
#include <utility>

#include "platform/process/thread_end.h"
#include "platform/service.h"

namespace vemo {
namespace {

struct InternalReleaser {
    void operator()(Unknown* object) const noexcept { object->InternalRelease(); }
};
using OwnReference = std::unique_ptr<Unknown, InternalReleaser>;

/// Never given to another thread, as the system's own numbers are: a new thread must not inherit an old one's objects.
ULONGLONG CurrentThreadNumber() noexcept {
    static constinit std::atomic<ULONGLONG> last{0};
    thread_local const ULONGLONG number = ++last;
    return number;
}

/// Made once at load, before any object; only read afterwards.
constinit SingletonClassFactory* s_lastSingletonFactory = nullptr;

}  // namespace

HRESULT ClassFactory::QueryInterface(REFIID iid, void** out) noexcept {
    RETURN_IF_NULL(out);
    *out = nullptr;
    if (iid != IUnknown::kIID && iid != IClassFactory::kIID) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept try {
    RETURN_IF_NULL(out);
    if (!outer) return OwnReference(m_construct())->InternalQueryInterface(iid, out);
    if (iid != IUnknown::kIID) return CLASS_E_NOAGGREGATION;
    *out = m_construct()->AggregateInto(*outer);
    return S_OK;
}
CATCH_RETURN

/// Hosts pair their own locks; as before, an unlock is not checked against earlier locks.
HRESULT ClassFactory::LockServer(BOOL lock) noexcept {
    lock ? ModuleLockCount.Add(this) : ModuleLockCount.Remove(this);
    return S_OK;
}

SingletonClassFactory::SingletonClassFactory(Constructor construct) noexcept
    : ClassFactory(construct), m_next(std::exchange(s_lastSingletonFactory, this)) {}

void SingletonClassFactory::DropEndingThread(void*) noexcept {
    const ULONGLONG thread = CurrentThreadNumber();
    for (SingletonClassFactory* factory = s_lastSingletonFactory; factory; factory = factory->m_next) {
        OwnReference dropped;  // Declared before the lock: a destructor never runs under it.
        const std::scoped_lock lock(factory->m_mutex);
        if (const auto held = factory->m_instances.find(thread); held != factory->m_instances.end()) {
            dropped.reset(held->second);
            factory->m_instances.erase(held);
        }
    }
}

HRESULT SingletonClassFactory::QueryInterface(REFIID iid, void** out) noexcept {
    if (iid != ISingleton::kIID || !out) return ClassFactory::QueryInterface(iid, out);
    AddRef();
    *out = static_cast<ISingleton*>(this);
    return S_OK;
}

HRESULT SingletonClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept try {
    RETURN_IF_NULL(out);
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;

    OwnReference made;  // Declared before the lock: a destructor never runs under it.
    // Made once the library has loaded, and so gone before the factories when it unloads.
    static const ThreadEndWatch watch(DropEndingThread, nullptr);
    const std::scoped_lock lock(m_mutex);
    const ULONGLONG thread = CurrentThreadNumber();
    if (const auto held = m_instances.find(thread); held != m_instances.end()) {
        return held->second->InternalQueryInterface(iid, out);
    }

    made.reset(m_construct());
    const auto entry = m_instances.emplace(thread, made.get()).first;
    const HRESULT result = made->InternalQueryInterface(iid, out);
    if (FAILED(result)) {
        m_instances.erase(entry);
    } else {
        static_cast<void>(made.release());
        CallAtThreadEnd();
    }
    return result;
}
CATCH_RETURN

HRESULT SingletonClassFactory::ReleaseThreadInstance() noexcept {
    OwnReference unused;
    const std::scoped_lock lock(m_mutex);
    const auto held = m_instances.find(CurrentThreadNumber());
    if (held != m_instances.end() && held->second->ReferenceCount() == 1) {
        unused.reset(held->second);
        m_instances.erase(held);
    }
    return S_OK;
}

}  // namespace vemo
