#pragma once

#include <memory>

#include "messages/calls/member_lookup.h"
#include "messages/soap/element_factory.h"
#include "module/component.h"
#include "platform/xml/sax.h"
#include "vemo/xml.h"

namespace vemo {

/// The children of one element of a SOAP message, as a member list. It keeps their tree alive.
class SerializeData final : public Component<SerializeData, IXMLSerializeData3> {
    using Mapper = IXMLTypeMapper3;

public:
    static constexpr ClassInfo kClass{GUID_NULL, u"SerializeData"};

    SerializeData(std::shared_ptr<ElementFactory> factory, ElementNode& element, ComPtr<Mapper> mapper,
                  MemberFlags flags = {}) noexcept
        : m_factory(std::move(factory)), m_element(element), m_mapper(std::move(mapper)), m_flags(std::move(flags)) {}

    HRESULT get_TypeName(BSTR* name) noexcept override { return CopyOut(View(m_element.typeName), name); }
    HRESULT get_TypeNamespaceURI(BSTR* uri) noexcept override { return CopyOut(View(m_element.typeNamespace), uri); }
    HRESULT put_TypeName(BSTR name) noexcept override {
        return View(name).empty() || IsXmlLocalName(View(name)) ? Keep(name, m_element.typeName) : E_INVALIDARG;
    }
    HRESULT put_TypeNamespaceURI(BSTR uri) noexcept override {
        return IsXmlText(View(uri)) ? Keep(uri, m_element.typeNamespace) : E_INVALIDARG;
    }
    HRESULT get_Properties(IPropertySet** set) noexcept override { return m_factory->Properties().CopyTo(set); }
    HRESULT putref_Properties(IPropertySet* set) noexcept override { return Store(m_factory->Properties(), set); }
    HRESULT Find(BSTR name, LONG* index) noexcept override;
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(m_element.children.size(), count); }

    HRESULT GetString(LONG index, BSTR* value) noexcept override;
    HRESULT GetObject(LONG index, BSTR namespaceURI, BSTR typeName, IUnknown** value) noexcept override;
    HRESULT GetVariant(LONG index, VARIANT* value) noexcept override;
    HRESULT GetBoolean(LONG i, VARIANT_BOOL* out) noexcept override { return Read(i, &Mapper::StringToBoolean, out); }
    HRESULT GetByte(LONG i, BYTE* out) noexcept override { return Read(i, &Mapper::StringToByte, out); }
    HRESULT GetShort(LONG i, SHORT* out) noexcept override { return Read(i, &Mapper::StringToShort, out); }
    HRESULT GetInteger(LONG i, LONG* out) noexcept override { return Read(i, &Mapper::StringToInteger, out); }
    HRESULT GetFloat(LONG i, float* out) noexcept override { return Read(i, &Mapper::StringToFloat, out); }
    HRESULT GetDouble(LONG i, double* out) noexcept override { return Read(i, &Mapper::StringToDouble, out); }
    HRESULT GetDate(LONG i, DATE* out) noexcept override { return Read(i, &Mapper::StringToDate, out); }
    HRESULT GetBinary(LONG i, SAFEARRAY** out) noexcept override { return Read(i, &Mapper::StringToBinary, out); }
    HRESULT GetInt64(LONG i, LONGLONG* out) noexcept override { return Read(i, &Mapper::StringToInt64, out); }
    HRESULT GetUInt16(LONG i, USHORT* out) noexcept override { return Read(i, &Mapper::StringToUInt16, out); }
    HRESULT GetUInt32(LONG i, ULONG* out) noexcept override { return Read(i, &Mapper::StringToUInt32, out); }

    HRESULT AddString(BSTR name, BSTR value) noexcept override;
    HRESULT AddObject(BSTR name, IUnknown* value) noexcept override;
    HRESULT AddVariant(BSTR name, const VARIANT* value) noexcept override;
    HRESULT AddBoolean(BSTR name, VARIANT_BOOL v) noexcept override { return Add(name, &Mapper::BooleanToString, v); }
    HRESULT AddByte(BSTR name, BYTE v) noexcept override { return Add(name, &Mapper::ByteToString, v); }
    HRESULT AddShort(BSTR name, SHORT v) noexcept override { return Add(name, &Mapper::ShortToString, v); }
    HRESULT AddInteger(BSTR name, LONG v) noexcept override { return Add(name, &Mapper::IntegerToString, v); }
    HRESULT AddFloat(BSTR name, float v) noexcept override { return Add(name, &Mapper::FloatToString, v); }
    HRESULT AddDouble(BSTR name, double v) noexcept override { return Add(name, &Mapper::DoubleToString, v); }
    HRESULT AddDate(BSTR name, DATE v) noexcept override { return Add(name, &Mapper::DateToString, v); }
    HRESULT AddBinary(BSTR name, SAFEARRAY** v) noexcept override { return Add(name, &Mapper::BinaryToString, v); }
    HRESULT AddInt64(BSTR name, LONGLONG v) noexcept override { return Add(name, &Mapper::Int64ToString, v); }
    HRESULT AddUInt16(BSTR name, USHORT v) noexcept override { return Add(name, &Mapper::UInt16ToString, v); }
    HRESULT AddUInt32(BSTR name, ULONG v) noexcept override { return Add(name, &Mapper::UInt32ToString, v); }

    HRESULT SetFlag(BSTR name, VARIANT_BOOL value) noexcept override { return m_flags.Set(name, value); }
    HRESULT GetFlag(BSTR name, VARIANT_BOOL* value) noexcept override { return m_flags.Get(name, value); }

private:
    template <class Parse, class T>
    HRESULT Read(LONG index, Parse parse, T* value) const noexcept {
        RETURN_IF_FAILED(CheckRead(index, value));
        // A member without text has the empty one, which the mapper would take for a missing argument.
        const BSTR text = m_element.children[index]->text;
        return (*m_mapper.*parse)(text ? text : u""_bstr, value);
    }

    template <class Print, class T>
    HRESULT Add(BSTR name, Print print, T value) noexcept {
        BString text;
        RETURN_IF_FAILED((*m_mapper.*print)(value, text.put()));
        return AddString(name, text);
    }

    HRESULT CheckRead(LONG index, const void* out) const noexcept;
    HRESULT Keep(BSTR text, BSTR& field) noexcept;
    HRESULT ReadAs(LONG index, VARTYPE type, VARIANT& value) noexcept;
    HRESULT AddUntyped(BSTR name, const VARIANT& value) noexcept;
    HRESULT SerializeInto(ElementNode& member, IUnknown& object);
    ComPtr<SerializeData> ListOf(ElementNode& member) const;

    std::shared_ptr<ElementFactory> m_factory;
    ElementNode& m_element;
    ComPtr<Mapper> m_mapper;
    MemberFlags m_flags;
    MemberIndex m_index;
};

}  // namespace vemo
