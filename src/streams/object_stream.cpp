#include "streams/object_stream.h"

#include "hubkit/stream_io.h"
#include "hubkit/uid_value.h"
#include "platform/system/stack.h"
#include "streams/variant_stream.h"

namespace vemo {
namespace {

constexpr LONG kEntriesPerBucket = 10;

/// Nothing when a document of that version can hold the object; else what to save in its place, which may be null.
std::optional<ComPtr<IUnknown>> ReplacementFor(IUnknown& object, vemoTalvikVersion version) noexcept {
    VARIANT_BOOL supported = VARIANT_FALSE;
    if (const auto support = Query<IDocumentVersionSupport>(&object)) {
        support->IsSupportedAtVersion(version, &supported);
        if (supported) return std::nullopt;
        ComPtr<IUnknown> replacement;
        support->ConvertToSupportedObject(version, replacement.put());
        return replacement;
    }
    if (const auto support = Query<IDocumentVersionSupportGEN>(&object)) {
        support->IsSupportedAtVersion(version, &supported);
        if (supported) return std::nullopt;
        Variant replacement;
        support->ConvertToSupportedObject(version, &replacement);
        return ObjectOf(replacement);
    }
    return std::nullopt;
}

HRESULT ClassOf(IVariantStreamPersist& object, CLSID& clsid) noexcept {
    ComPtr<IUnknown> uid;
    RETURN_IF_FAILED(object.get_ID(uid.put()));
    return uid ? GuidOf(uid.get(), clsid) : E_INVALIDARG;
}

/// Gives an object the data of a new one of its class, so that it lets go of what it holds.
HRESULT MakeBlank(IUnknown& object) noexcept {
    const auto target = Query<IPersistStream>(&object);
    CLSID clsid{};
    ComPtr<IPersistStream> blank;
    MemoryObjectStream stream;
    RETURN_IF_FAILED(target ? target->GetClassID(&clsid) : E_NOINTERFACE);
    RETURN_IF_FAILED(CreateInstanceAs(blank, clsid));
    RETURN_IF_FAILED(CreateMemoryStream(stream));
    RETURN_IF_FAILED(blank->Save(stream.objects.get(), kKeepDirty));
    RETURN_IF_FAILED(Rewind(*stream.memory));
    return target->Load(stream.objects.get());
}

}  // namespace

ObjectStream::~ObjectStream() {
    // The newest first: an object then goes while those it refers back to are still held, so a long chain of
    // references is taken apart link by link, also when its classes are not ours.
    while (!m_held.empty()) m_held.pop_back();
}

// A short read fails, unlike one of the stream below: objects that load from it take each field whole or not at all.
HRESULT ObjectStream::Read(void* buffer, ULONG size, ULONG* read) noexcept {
    return m_stream ? HkStreamRead(*m_stream, buffer, size, read) : E_FAIL;
}

HRESULT ObjectStream::Write(const void* buffer, ULONG size, ULONG* written) noexcept {
    return m_stream ? HkStreamWrite(*m_stream, buffer, size, written) : E_FAIL;
}

HRESULT ObjectStream::putref_Stream(IStream* stream) noexcept {
    // Writers that split one document over several streams rely on the numbers carrying over.
    m_stream = stream;
    return S_OK;
}

HRESULT ObjectStream::SaveObject(IUnknown* object) noexcept try {
    if (!m_stream || !HasStackRoom()) return E_FAIL;
    if (!object) return SaveMissing();
    if (const auto replacement = ReplacementFor(*object, m_version)) return SaveObject(replacement->get());
    RETURN_IF_FAILED(Record(*object));
    return SaveSupported(*object);
}
CATCH_RETURN

HRESULT ObjectStream::SaveMissing() {
    RETURN_IF_FAILED(m_trace.NoteMissing());
    return WriteFields(*m_stream, GUID_NULL);
}

HRESULT ObjectStream::SaveSupported(IUnknown& object) {
    const auto asValues = Query<IVariantStreamPersist>(&object);
    const auto asBytes = Query<IPersistStream>(&object);
    // Documents that hold a host's plain object still save; it comes back as a missing one.
    if (!asValues && !asBytes) return SaveMissing();

    CLSID clsid{};
    RETURN_IF_FAILED(asValues ? ClassOf(*asValues, clsid) : asBytes->GetClassID(&clsid));
    RETURN_IF_FAILED(m_trace.NoteSaved(clsid));
    RETURN_IF_FAILED(WriteFields(*m_stream, clsid));

    auto identity = Query<IUnknown>(&object);
    if (const LONG* number = m_saved.Lookup(identity.get())) {
        RETURN_IF_FAILED(m_trace.NoteReference(*number));
        return WriteFields(*m_stream, *number);
    }

    // Numbered before its data is written, so that a cycle ends in a reference.
    const auto number = static_cast<LONG>(m_saved.Count());
    m_saved.SetAt(m_held.emplace_back(std::move(identity)).get(), number);
    RETURN_IF_FAILED(WriteFields(*m_stream, number));
    RETURN_IF_FAILED(asValues ? asValues->Save(Make<VariantStream>(*this).get()) : asBytes->Save(this, m_clearDirty));
    return S_OK;
}

HRESULT ObjectStream::LoadObject(REFIID iid, IUnknown* outer, IUnknown** object) noexcept try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    if (!m_stream || !HasStackRoom()) return E_FAIL;

    CLSID clsid{};
    LONG number = 0;
    RETURN_IF_FAILED(ReadFields(*m_stream, clsid));
    if (clsid == GUID_NULL) return S_FALSE;
    RETURN_IF_FAILED(ReadFields(*m_stream, number));
    if (const LoadedObject* earlier = m_loaded.Lookup(number)) {
        if (earlier->isLoading) m_cycleStarts.push_back(earlier->object);
        return earlier->object->QueryInterface(iid, reinterpret_cast<void**>(object));
    }

    RETURN_IF_FAILED(m_trace.NoteLoaded(clsid, number));
    m_lastLoadedClass = clsid;
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(CoCreateInstance(clsid, outer, CLSCTX_ALL, iid, made.put_void()));
    m_loaded.SetAt(number, {m_held.emplace_back(made).get(), true});

    // Callers get the object also when its data fails to load: hosts keep what a damaged document still holds.
    made.CopyTo(object);
    RETURN_IF_FAILED(LoadNew(number, *made));
    return Record(*made);
}
CATCH_RETURN

HRESULT ObjectStream::LoadNew(LONG number, IUnknown& object) noexcept {
    ++m_loadDepth;
    const HRESULT result = LoadData(object);
    m_loaded.Lookup(number)->isLoading = false;
    if (--m_loadDepth > 0) return result;

    // After a failure the caller cannot reach every cycle to take it apart, and counting would never free one.
    for (IUnknown* start : std::exchange(m_cycleStarts, {})) {
        if (FAILED(result)) MakeBlank(*start);
    }
    return result;
}

HRESULT ObjectStream::LoadData(IUnknown& object) noexcept try {
    if (const auto asValues = Query<IVariantStreamPersist>(&object))
        return asValues->Load(Make<VariantStream>(*this).get());
    const auto asBytes = Query<IPersistStream>(&object);
    return asBytes ? asBytes->Load(this) : E_FAIL;
}
CATCH_RETURN

HRESULT ObjectStream::LoadIntoObject(IUnknown* object) noexcept {
    if (!m_stream) return E_FAIL;
    RETURN_IF_NULL(object);
    const auto target = Query<IPersistStream>(object);
    if (!target || !HasStackRoom()) return E_FAIL;

    CLSID own{};
    CLSID stored{};
    LONG number = 0;
    RETURN_IF_FAILED(target->GetClassID(&own));
    RETURN_IF_FAILED(ReadFields(*m_stream, stored));
    // Callers that try several targets in turn take S_FALSE as "not this one"; the number stays out of the
    // table, since the target is the caller's object, not one that a later reference may name.
    if (stored == GUID_NULL || stored != own) return S_FALSE;
    RETURN_IF_FAILED(ReadFields(*m_stream, number));
    RETURN_IF_FAILED(target->Load(this));
    return S_OK;
}

HRESULT ObjectStream::put_Name(BSTR name) noexcept try {
    m_name = ViewToNul(name);
    return S_OK;
}
CATCH_RETURN

HRESULT ObjectStream::ResizeReferenceTable(VARIANT_BOOL loadTable, LONG expectedCount) noexcept {
    const UINT buckets = std::max<LONG>(expectedCount / kEntriesPerBucket, decltype(m_saved)::kDefaultBucketCount);
    loadTable ? m_loaded.Resize(buckets) : m_saved.Resize(buckets);
    return S_OK;
}

HRESULT ObjectStream::get_ReferenceTableCapacity(VARIANT_BOOL loadTable, LONG* capacity) noexcept {
    return CopyOut((loadTable ? m_loaded.BucketCount() : m_saved.BucketCount()) * kEntriesPerBucket, capacity);
}

HRESULT ObjectStream::get_ReferenceCount(VARIANT_BOOL loadTable, LONG* count) noexcept {
    return CopyOut(loadTable ? m_loaded.Count() : m_saved.Count(), count);
}

HRESULT ObjectStream::put_DocumentVersion(vemoTalvikVersion version) noexcept {
    m_version = version;
    return S_OK;
}

HRESULT ObjectStream::OpenTraceFile(BSTR path) noexcept try { return m_trace.Open(View(path)); }
CATCH_RETURN

HRESULT ObjectStream::get_ClassIDString(BSTR* clsid) noexcept try {
    return CopyOut(GuidText(m_lastLoadedClass), clsid);
}
CATCH_RETURN

HRESULT ObjectStream::StartRecording(IUIDAdmin* iid) noexcept {
    RETURN_IF_NULL(iid);
    RETURN_IF_FAILED(iid->GetGUID(&m_recorderFilter, nullptr));
    m_recorded = CreateInstanceAs<IArray>(CLSID_Array);
    return S_OK;
}

HRESULT ObjectStream::get_RecordedObjects(IArray** objects) noexcept {
    RETURN_IF_FAILED(m_recorded.CopyTo(objects));
    return m_recorded ? S_OK : E_FAIL;
}

HRESULT ObjectStream::Record(IUnknown& object) noexcept {
    ComPtr<IUnknown> face;
    if (m_recorded) object.QueryInterface(m_recorderFilter, face.put_void());
    return face ? m_recorded->Add(&object) : S_OK;
}

}  // namespace vemo
