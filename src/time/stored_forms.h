// What the classes of this area share in their stored forms.
#pragma once

#include <initializer_list>

#include "hubkit/failures.h"
#include "hubkit/stream_io.h"
#include "hubkit/xml_members.h"
#include "module/component.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/time.h"

namespace vemo {

/// `IPersistStream` without `IPersist`, for an object that is always dirty. Hosts have always asked `IClassID` for
/// the class of these.
class StreamForm : public Only<IPersistStream> {
public:
    HRESULT IsDirty() noexcept final { return S_OK; }
    HRESULT Load(IStream* stream) noexcept final;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept final;

protected:
    /// Both may throw.
    virtual HRESULT ReadFrom(IStream& stream) = 0;
    virtual HRESULT WriteTo(IStream& stream, BOOL clearDirty) = 0;

    /// Any failure with the version word is E_FAIL. Most forms have a signed word, and take a negative one as old.
    template <class Word>
    static HRESULT ReadVersionWord(IStream& stream, Word newest, Word* found = nullptr) noexcept {
        Word version = 0;
        if (FAILED(ReadFields(stream, version)) || version > newest) return E_FAIL;
        if (found) *found = version;
        return S_OK;
    }
    static HRESULT WriteVersionWord(IStream& stream, USHORT version) noexcept {
        return FAILED(WriteFields(stream, version)) ? E_FAIL : S_OK;
    }

    /// 0 for an object that is missing or cannot tell.
    static ULARGE_INTEGER SizeMaxOf(IUnknown* object) noexcept;
};

/// The JSON form of an object as a text in a stream. The object answers `IJSONObjectSerialize` and `IPersistStream`.
class JsonStreamForm : public ICIMPersistStream {
public:
    HRESULT Save(IStream* stream, LONG version) noexcept final;
    HRESULT Load(IStream* stream, LONG version) noexcept final;
};

/// The base of the classes that documents have held since version 4.
class TimeObject
    : public Component<TimeObject, IXMLSerialize, IXMLVersionSupport, IClone, StreamForm, IDocumentVersionSupportGEN> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"TimeObject"};

    HRESULT get_MinNamespaceSupported(BSTR* namespaceURI) noexcept final {
        return CopyOut(c_xml_ns_vemo_10, namespaceURI);
    }
    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept final {
        return CopyOut(version >= vemoTalvikVersion10, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, VARIANT*) noexcept final { return E_NOTIMPL; }
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept final {
        return CopyOut(IsSameObject(AsUnknown(), other), identical);
    }
};

template <class I>
HRESULT CreateOrFail(ComPtr<I>& holder, REFCLSID clsid) noexcept {
    return AsPlainFailure(CreateInstanceAs(holder, clsid));
}

/// The outcome of adding members to an XML list or a JSON object. A member that the target refuses, such as one that
/// it has already, does not count as a failure.
constexpr HRESULT MembersAdded(std::initializer_list<HRESULT> results) noexcept {
    return std::ranges::count(results, E_OUTOFMEMORY) > 0 ? E_OUTOFMEMORY : S_OK;
}

/// Hands out a new object of a class.
template <class T, class I, class... Arguments>
HRESULT MakeOut(I** out, Arguments&&... arguments) noexcept try {
    RETURN_IF_NULL(out);
    *out = nullptr;
    *out = Make<T>(std::forward<Arguments>(arguments)...).detach();
    return S_OK;
}
CATCH_RETURN

/// A copy by the object's own `IClone`; null for null. A failure leaves `copy` as it was.
template <class I>
HRESULT CloneOf(I* original, ComPtr<I>& copy) noexcept {
    ComPtr<IClone> clone;
    if (original) {
        const auto cloneable = Query<IClone>(original);
        RETURN_IF_FAILED(cloneable ? cloneable->Clone(clone.put()) : E_NOINTERFACE);
    }
    auto made = Query<I>(clone);
    if (original && !made) return E_NOINTERFACE;
    copy = std::move(made);
    return S_OK;
}

/// Both missing, one object, or equal by `IClone`. An object that cannot tell is not equal, unless memory ran out.
HRESULT QueryEqual(IUnknown* a, IUnknown* b, VARIANT_BOOL* equal) noexcept;

/// The same for objects that are compared without allocating, such as times and zones.
bool AreEqual(IUnknown* a, IUnknown* b) noexcept;

}  // namespace vemo
