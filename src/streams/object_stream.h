/*
 * Stores an object as its class id, a number and, at its first appearance only, its data; a
 * missing object is GUID_NULL alone. `SaveObject` and `LoadObject` pass this stream to the object,
 * directly or through a `VariantStream`, and are called again from there for the objects it holds.
 * Saving and loading number their objects in separate tables, which last as long as the stream
 * object does.
 */
#pragma once

#include "hubkit/hash.h"
#include "hubkit/memory_object_stream.h"
#include "module/component.h"
#include "streams/object_trace.h"
#include "vemo/collections.h"

namespace vemo {

/// Saves and loads object graphs on a wrapped stream, numbering the objects so that each is stored once.
class ObjectStream final : public Component<ObjectStream, IObjectStream2, IDocumentVersion, IObjectStreamDebug,
                                            IObjectStreamRecorder, IObjectStreamImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_ObjectStream, u"ObjectStream"};

    ~ObjectStream() override;

    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override {
        return Forward(&IStream::Seek, move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) noexcept override { return Forward(&IStream::SetSize, size); }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) noexcept override {
        return Forward(&IStream::CopyTo, target, size, read, written);
    }
    HRESULT Commit(DWORD flags) noexcept override { return Forward(&IStream::Commit, flags); }
    HRESULT Revert() noexcept override { return Forward(&IStream::Revert); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return Forward(&IStream::LockRegion, offset, size, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return Forward(&IStream::UnlockRegion, offset, size, type);
    }
    HRESULT Stat(STATSTG* status, DWORD flag) noexcept override { return Forward(&IStream::Stat, status, flag); }
    HRESULT Clone(IStream** clone) noexcept override { return Forward(&IStream::Clone, clone); }

    // The tables stay, so a reference in a second stream may name an object stored in the first.
    // One instance then has to load both, in the order they were saved.
    HRESULT putref_Stream(IStream* stream) noexcept override;
    HRESULT get_Stream(IStream** stream) noexcept override { return m_stream.CopyTo(stream); }
    // If A holds B and B refers back to A, the stream gets A's class, 0 and A's data; within that
    // B's class, 1 and B's data; and within that A's class and 0.
    HRESULT SaveObject(IUnknown* object) noexcept override;
    // A missing object gives S_FALSE and null. After a failure `*object` may still be set, and the
    // caller has to release it.
    HRESULT LoadObject(REFIID iid, IUnknown* outer, IUnknown** object) noexcept override;

    // S_FALSE comes after the class id was read, so the caller seeks back before trying another
    // target.
    HRESULT LoadIntoObject(IUnknown* object) noexcept override;
    HRESULT put_Name(BSTR name) noexcept override;
    HRESULT get_Name(BSTR* name) noexcept override { return CopyOut(m_name, name); }
    HRESULT ResizeReferenceTable(VARIANT_BOOL loadTable, LONG expectedCount) noexcept override;
    HRESULT get_ReferenceTableCapacity(VARIANT_BOOL loadTable, LONG* capacity) noexcept override;
    HRESULT get_ReferenceCount(VARIANT_BOOL loadTable, LONG* count) noexcept override;

    HRESULT put_DocumentVersion(vemoTalvikVersion version) noexcept override;
    HRESULT get_DocumentVersion(vemoTalvikVersion* version) noexcept override { return CopyOut(m_version, version); }

    HRESULT OpenTraceFile(BSTR path) noexcept override;
    HRESULT get_ClassIDString(BSTR* clsid) noexcept override;

    HRESULT StartRecording(IUIDAdmin* iid) noexcept override;
    HRESULT get_RecordedObjects(IArray** objects) noexcept override;

    void KeepDirtyFlags() noexcept override { m_clearDirty = false; }

private:
    struct LoadedObject {
        IUnknown* object;
        // True until the object's data is read; a reference met before then closes a cycle.
        bool isLoading;
    };

    template <class Method, class... Arguments>
    HRESULT Forward(Method method, Arguments... arguments) noexcept {
        return m_stream ? (m_stream.get()->*method)(arguments...) : E_FAIL;
    }

    HRESULT SaveMissing();
    HRESULT SaveSupported(IUnknown& object);
    // Needs `number` in `m_loaded` beforehand, as it clears the entry's `isLoading` without a
    // check.
    HRESULT LoadNew(LONG number, IUnknown& object) noexcept;
    HRESULT LoadData(IUnknown& object) noexcept;
    HRESULT Record(IUnknown& object) noexcept;

    ComPtr<IStream> m_stream;
    Hash<IUnknown*, LONG> m_saved;         ///< Identities with their numbers.
    Hash<LONG, LoadedObject> m_loaded;     ///< Numbers with their objects.
    // Holding a saved object also keeps its address, the key in `m_saved`, from passing to a new
    // object that would be taken for it.
    std::vector<ComPtr<IUnknown>> m_held;  ///< The objects of both tables, in order of appearance.
    // Nested loads leave `m_cycleStarts` alone; the outermost one empties it, blanking those
    // objects if it failed.
    int m_loadDepth = 0;
    std::vector<IUnknown*> m_cycleStarts;  ///< Objects of the present load that their own data refers to.
    String m_name;
    vemoTalvikVersion m_version = vemoTalvikVersionCurrent;
    bool m_clearDirty = true;
    ObjectTrace m_trace;
    CLSID m_lastLoadedClass{};
    // Saving adds an object before its data, loading after it, so parents come first in one and
    // last in the other.
    ComPtr<IArray> m_recorded;
    IID m_recorderFilter{};
};

}  // namespace vemo
