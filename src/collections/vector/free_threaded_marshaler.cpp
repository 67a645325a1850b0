/*
 * Passes interface pointers between threads of one process by way of a table and a random ticket.
 * MarshalInterface puts a reference in the table and the ticket in the stream; UnmarshalInterface
 * and ReleaseMarshalData read the ticket back and look the reference up through Redeem. A normal
 * ticket works once, a table ticket until it is released. One mutex guards the table.
 */
#include "collections/vector/free_threaded_marshaler.h"

#include <mutex>

#include "hubkit/hash.h"
#include "hubkit/stream_io.h"

namespace vemo {
namespace {

/// The objects that are on their way to another thread, by ticket.
class Transit {
public:
    static Transit& Instance() {
        static Transit transit;
        return transit;
    }

    void Put(REFGUID ticket, const ComPtr<IUnknown>& object, bool reusable) {
        const std::lock_guard lock(m_mutex);
        m_entries.SetAt(ticket, {object, reusable});
    }

    /// Null for an unknown ticket.
    ComPtr<IUnknown> Take(REFGUID ticket, bool forGood) {
        const std::lock_guard lock(m_mutex);
        const Entry* entry = m_entries.Lookup(ticket);
        if (!entry) return nullptr;
        // Copied before Remove, which ends the entry that the pointer refers to. The copy also
        // means that Remove never drops the last reference under the lock, so an object's
        // destructor cannot run while the mutex is held.
        ComPtr<IUnknown> object = entry->object;
        if (forGood || !entry->reusable) m_entries.Remove(ticket);
        return object;
    }

private:
    struct Entry {
        ComPtr<IUnknown> object;
        bool reusable;
    };

    std::mutex m_mutex;
    Hash<GUID, Entry> m_entries;
};

enum class TicketAfter { Kept, Spent };

HRESULT Redeem(IStream* stream, TicketAfter after, ComPtr<IUnknown>& object) noexcept try {
    const bool forGood = after == TicketAfter::Spent;
    RETURN_IF_NULL(stream);
    GUID ticket{};
    RETURN_IF_FAILED(ReadFields(*stream, ticket));
    // A normal ticket is gone after the first Take, so a second redemption finds nothing and
    // returns E_INVALIDARG.
    object = Transit::Instance().Take(ticket, forGood);
    return object ? S_OK : E_INVALIDARG;
}
CATCH_RETURN

}  // namespace

HRESULT Q7FreeThreadedMarshaler::GetMarshalSizeMax(REFIID, void*, DWORD destination, void*, DWORD,
                                                   DWORD* size) noexcept {
    // The table lives in this process, so a ticket means nothing in another one.
    return destination == MSHCTX_INPROC ? CopyOut(DWORD{sizeof(GUID)}, size) : E_FAIL;
}

HRESULT Q7FreeThreadedMarshaler::MarshalInterface(IStream* stream, REFIID iid, void* object, DWORD destination, void*,
                                                  DWORD flags) noexcept try {
    RETURN_IF_NULL(stream);
    if (destination != MSHCTX_INPROC) return E_FAIL;
    ComPtr<IUnknown> face;
    GUID ticket{};
    RETURN_IF_FAILED((object ? static_cast<IUnknown*>(object) : this)->QueryInterface(iid, face.put_void()));
    RETURN_IF_FAILED(CoCreateGuid(&ticket));
    // Written before Put, so that a failed write leaves no entry holding a reference that no
    // ticket could release.
    RETURN_IF_FAILED(WriteFields(*stream, ticket));
    // MSHLFLAGS_NORMAL is 0 and sets neither bit, which makes the ticket good for one use.
    Transit::Instance().Put(ticket, face, (flags & (MSHLFLAGS_TABLESTRONG | MSHLFLAGS_TABLEWEAK)) != 0);
    return S_OK;
}
CATCH_RETURN

HRESULT Q7FreeThreadedMarshaler::UnmarshalInterface(IStream* stream, REFIID iid, void** out) noexcept {
    RETURN_IF_NULL(out);
    *out = nullptr;
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(Redeem(stream, TicketAfter::Kept, object));
    return object->QueryInterface(iid, out);
}

HRESULT Q7FreeThreadedMarshaler::ReleaseMarshalData(IStream* stream) noexcept {
    // Holds the reference taken from the table and drops it on return.
    ComPtr<IUnknown> object;
    return Redeem(stream, TicketAfter::Spent, object);
}

}  // namespace vemo
