#pragma once

#include "hubkit/stream_io.h"
#include "module/clone.h"
#include "vemo/classes.h"
#include "vemo/formats.h"

namespace vemo {

/// The base of the formats that do not track their changes.
///
/// What they answer to `GetSizeMax` is a fixed number and often too small; hosts know it, and nothing may size a
/// buffer by it. `Load` takes each value without a range test, a failed one keeps the fields that it has read, and an
/// older form leaves the fields that it lacks as they were unless the format says otherwise: hosts rely on all three
/// to open documents that older or damaged writers left.
class StoredFormat : public Component<StoredFormat, HKClone> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"StoredFormat"};

    HRESULT IsDirty() noexcept final { return S_OK; }
    HRESULT Load(IStream* stream) noexcept final { return stream ? Read(*stream) : E_POINTER; }
    HRESULT Save(IStream* stream, BOOL) noexcept final { return stream ? Write(*stream) : E_POINTER; }

protected:
    virtual HRESULT Read(IStream& stream) noexcept = 0;
    virtual HRESULT Write(IStream& stream) const noexcept = 0;
};

/// For the parts of a stored form whose every failure is reported as E_FAIL.
constexpr HRESULT OrFail(HRESULT result) noexcept { return FAILED(result) ? E_FAIL : S_OK; }

inline HRESULT ReadSignedVersion(IStream& stream, SHORT newest, SHORT& version) noexcept {
    return SUCCEEDED(ReadFields(stream, version)) && version <= newest ? S_OK : E_FAIL;
}

/// The body of a setter for a count.
inline HRESULT StoreCount(LONG& field, LONG count, LONG most = INT32_MAX) noexcept {
    return count < 0 || count > most ? E_INVALIDARG : Store(field, count);
}

}  // namespace vemo
