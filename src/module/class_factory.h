// The factories of the object map. They are static objects, so their counts are kept but decide nothing.
#pragma once

#include <map>
#include <mutex>

#include "module/unknown.h"
#include "vemo/module.h"

namespace vemo {

/// Makes a new object for every request.
class ClassFactory : public IClassFactory {
public:
    /// Constructs an object with a count of 1, or throws.
    using Constructor = Unknown* (*)();

    constexpr explicit ClassFactory(Constructor construct) noexcept : m_construct(construct) {}

    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    ULONG AddRef() noexcept override { return ++m_references; }
    ULONG Release() noexcept override { return --m_references; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override;
    HRESULT LockServer(BOOL lock) noexcept override;

protected:
    Constructor m_construct;

private:
    std::atomic<ULONG> m_references{1};
};

/// Keeps one object for each calling thread, until the thread lets it go or ends.
class SingletonClassFactory final : public ClassFactory, public ISingleton {
public:
    explicit SingletonClassFactory(Constructor construct) noexcept;
    ~SingletonClassFactory() { ReleaseThreadInstance(); }

    HRESULT QueryInterface(REFIID iid, void** out) noexcept override;
    ULONG AddRef() noexcept override { return ClassFactory::AddRef(); }
    ULONG Release() noexcept override { return ClassFactory::Release(); }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override;
    HRESULT ReleaseThreadInstance() noexcept override;

private:
    /// Drops the reference to the ending thread's instance, which lives on while another thread holds it.
    static void DropEndingThread(void*) noexcept;

    std::recursive_mutex m_mutex;
    /// One reference each, by thread. Only its own thread, or its end, may end an instance, so the table does not own
    /// them.
    std::map<ULONGLONG, Unknown*> m_instances;
    /// All factories of this kind, from the last made.
    SingletonClassFactory* const m_next;
};

}  // namespace vemo
