#pragma once

#include <vector>

#include "messages/calls/member_lookup.h"
#include "module/component.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo {

/// The parameters of a `BinaryMessage`. Values keep their types; a text is converted to whatever type is asked for, so
/// that a caller written for the SOAP form reads this one too.
class MessageParameters final : public Component<MessageParameters, IXMLSerializeData, Only<IPersistStream>> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"MessageParameters"};

    HRESULT get_TypeName(BSTR* name) noexcept override { return CopyOut(m_typeName, name); }
    HRESULT get_TypeNamespaceURI(BSTR* uri) noexcept override { return CopyOut(m_typeNamespace, uri); }
    HRESULT put_TypeName(BSTR name) noexcept override { return Store(m_typeName, View(name)); }
    HRESULT put_TypeNamespaceURI(BSTR uri) noexcept override { return Store(m_typeNamespace, View(uri)); }
    HRESULT get_Properties(IPropertySet** properties) noexcept override { return m_properties.CopyTo(properties); }
    HRESULT putref_Properties(IPropertySet* properties) noexcept override { return Store(m_properties, properties); }
    HRESULT Find(BSTR name, LONG* index) noexcept override;
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(m_parameters.size(), count); }

    HRESULT GetString(LONG index, BSTR* value) noexcept override;
    HRESULT GetBoolean(LONG index, VARIANT_BOOL* value) noexcept override;
    HRESULT GetByte(LONG index, BYTE* value) noexcept override;
    HRESULT GetShort(LONG index, SHORT* value) noexcept override;
    HRESULT GetInteger(LONG index, LONG* value) noexcept override;
    HRESULT GetFloat(LONG index, float* value) noexcept override;
    HRESULT GetDouble(LONG index, double* value) noexcept override;
    HRESULT GetDate(LONG index, DATE* value) noexcept override;
    HRESULT GetObject(LONG index, BSTR namespaceURI, BSTR typeName, IUnknown** value) noexcept override;
    HRESULT GetBinary(LONG index, SAFEARRAY** value) noexcept override;
    HRESULT GetVariant(LONG index, VARIANT* value) noexcept override;

    HRESULT AddString(BSTR name, BSTR value) noexcept override;
    HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept override { return Add(name, Variant(VT_BOOL, value)); }
    HRESULT AddByte(BSTR name, BYTE value) noexcept override { return Add(name, Variant(VT_UI1, value)); }
    HRESULT AddShort(BSTR name, SHORT value) noexcept override { return Add(name, Variant(value)); }
    HRESULT AddInteger(BSTR name, LONG value) noexcept override { return Add(name, Variant(value)); }
    HRESULT AddFloat(BSTR name, float value) noexcept override { return Add(name, Variant(value)); }
    HRESULT AddDouble(BSTR name, double value) noexcept override { return Add(name, Variant(value)); }
    HRESULT AddDate(BSTR name, DATE value) noexcept override { return Add(name, Variant(VT_DATE, value)); }
    HRESULT AddObject(BSTR name, IUnknown* value) noexcept override;
    HRESULT AddBinary(BSTR name, SAFEARRAY** value) noexcept override;
    HRESULT AddVariant(BSTR name, const VARIANT* value) noexcept override;

    HRESULT SetFlag(BSTR name, VARIANT_BOOL value) noexcept override { return m_flags.Set(name, value); }
    HRESULT GetFlag(BSTR name, VARIANT_BOOL* value) noexcept override { return m_flags.Get(name, value); }

    HRESULT GetClassID(CLSID*) noexcept override { return E_NOTIMPL; }
    HRESULT IsDirty() noexcept override { return E_NOTIMPL; }
    /// Appends to the parameters that are there.
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }

private:
    static constexpr USHORT kStreamVersion = 1;

    struct Parameter {
        BString name;
        Variant value;
    };

    template <class T>
    using Parser = HRESULT (IXMLTypeMapper::*)(BSTR, T*) noexcept;

    HRESULT CheckRead(LONG index, const void* out) const noexcept;
    template <class T>
    HRESULT Read(LONG index, VARTYPE ownType, Parser<T> parse, T* value) noexcept;
    HRESULT Add(BSTR name, Variant value) noexcept;

    ComPtr<IPropertySet> m_properties;
    std::vector<Parameter> m_parameters;
    MemberIndex m_index;
    String m_typeName;
    String m_typeNamespace;
    ComPtr<IXMLTypeMapper> m_mapper;  ///< Taken when the first text is converted.
    MemberFlags m_flags;
};

}  // namespace vemo
