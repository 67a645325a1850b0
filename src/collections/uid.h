/*
 * Declares a COM object that keeps one GUID together with a LONG subtype. Callers reach the pair
 * as raw values through SetGUID and GetGUID, through automation as properties, or in stored form
 * through a stream or XML. The subtype setter goes through SetGUID, while its getter reads the
 * field directly. A caller that persists the object can ask IsDirty first.
 */
#pragma once

#include "module/component.h"
#include "vemo/platform/stream.h"
#include "vemo/xml.h"

namespace vemo {

/// A GUID with a subtype: how interfaces name a class or a category.
class UID final : public Component<UID, IUID, IUIDAdmin, IPersistStream, IXMLSerialize> {
public:
    static constexpr ClassInfo kClass{CLSID_UID, u"UID"};

    HRESULT GetTypeInfoCount(UINT* count) noexcept override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) noexcept override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID reserved, char16_t** names, UINT count, LCID locale, DISPID* ids) noexcept override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO* exception, UINT* badArgument) noexcept override;

    HRESULT get_Value(VARIANT* value) noexcept override;
    HRESULT put_Value(VARIANT value) noexcept override;
    HRESULT Generate() noexcept override;
    HRESULT get_SubType(LONG* subType) noexcept override { return CopyOut(m_subType, subType); }
    // Negative subtypes stop here: -1 gives E_INVALIDARG and SetGUID is not called, while 0 is
    // accepted. The null pointer means that this call brings no GUID.
    HRESULT put_SubType(LONG subType) noexcept override {
        return subType < 0 ? E_INVALIDARG : SetGUID(nullptr, subType);
    }
    HRESULT Compare(IUID* other, VARIANT_BOOL* equal) noexcept override;

    HRESULT SetGUID(const GUID* guid, LONG subType) noexcept override;
    HRESULT GetGUID(GUID* guid, LONG* subType) noexcept override;

    // S_FALSE is a success code too, so a caller must compare with S_OK; SUCCEEDED is true for
    // both answers.
    HRESULT IsDirty() noexcept override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(kStoredSize, size); }

    /// The XML form has no subtype.
    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;

private:
    static constexpr USHORT kStreamVersion = 1;
    static constexpr ULARGE_INTEGER kStoredSize = 23;

    bool TakeText(StringView text);

    GUID m_guid{};
    LONG m_subType = 0;
    bool m_isSet = false;
    bool m_dirty = false;
};

}  // namespace vemo
