#pragma once

#include "collections/vector/free_threaded_marshaler.h"
#include "module/component.h"
#include "vemo/compact_value.h"

namespace vemo {

/// A long list of mixed values that is cheap to hold, sort and compare. It answers `IPersistStream` but not plain
/// `IPersist`: hosts that ask for `IPersist` to find savable settings pass the vector by, as they always have.
class VariantVector final : public Component<VariantVector, IVariantVector, ICPPVariantVector, IClone,
                                             Only<IPersistStream>, Q7FreeThreadedMarshaler> {
public:
    static constexpr ClassInfo kClass{CLSID_VariantVector, u"VariantVector"};

    HRESULT get_Count(ULONGLONG* count) noexcept override { return CopyOut(m_values.size(), count); }
    HRESULT Resize(ULONGLONG count) noexcept override;
    HRESULT get_Element(ULONGLONG index, VARIANT* element) noexcept override;
    HRESULT get_ElementGUID(ULONGLONG index, GUID* element) noexcept override;
    HRESULT put_Element(ULONGLONG index, VARIANT element) noexcept override;
    HRESULT put_ElementGUID(ULONGLONG index, REFGUID element) noexcept override;
    HRESULT Add(VARIANT element) noexcept override;
    HRESULT AddGUID(REFGUID element) noexcept override;
    HRESULT RemoveAt(ULONGLONG index) noexcept override { return RemoveRange(index, 1); }
    HRESULT RemoveRange(ULONGLONG index, ULONGLONG count) noexcept override;
    HRESULT RemoveAll() noexcept override { return Resize(0); }
    HRESULT Sort() noexcept override;
    HRESULT SortUnique() noexcept override;
    HRESULT get_ElementType(ULONGLONG index, VARTYPE* type, VARIANT_BOOL* isGuid) noexcept override;

    HRESULT GetStringElement(ULONGLONG index, Utf8View* text) noexcept override;
    HRESULT PutStringElement(ULONGLONG index, Utf8View text) noexcept override;
    HRESULT AddString(Utf8View text) noexcept override;
    std::vector<ZELB::Value>* GetVector() noexcept override { return &m_values; }

    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept override;

    // Always dirty: owners save a vector each time they are saved, whatever it says.
    HRESULT IsDirty() noexcept override { return S_OK; }
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

    HRESULT GetUnmarshalClass(REFIID, void*, DWORD destination, void*, DWORD, CLSID* clsid) noexcept override {
        return destination == MSHCTX_INPROC ? GetClassID(clsid) : E_FAIL;
    }

private:
    bool Has(ULONGLONG index) const noexcept { return index < m_values.size(); }

    std::vector<ZELB::Value> m_values;
};

}  // namespace vemo
