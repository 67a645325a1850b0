#pragma once

#include <memory>

#include "hubkit/xml_values.h"
#include "vemo/collections.h"
#include "xml/flags.h"
#include "xml/object_dictionary.h"

namespace vemo {

/// The members of one object, between the object and its element.
class XMLSerializeData final : public Component<XMLSerializeData, IXMLSerializeData3, IXMLObjectElement> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"XMLSerializeData"};

    /// What a list hands on to the lists of its member objects.
    struct Context {
        std::shared_ptr<XMLObjectDictionary> dictionary;
        ComPtr<IPropertySet> properties;
        FlagList flags;
    };

    struct Member {
        BString name;
        Variant value;
        bool statesType;  ///< Whether a value is written with an `xsi:type`.
    };

    /// All that the element holds.
    struct Content {
        BString typeName;
        BString typeNamespace;
        std::vector<Member> members;
    };

    explicit XMLSerializeData(Context context) noexcept : m_context(std::move(context)) {}

    const Context& GetContext() const noexcept { return m_context; }
    const Content& GetContent() const noexcept { return m_content; }

    HRESULT get_TypeName(BSTR* name) noexcept override { return CopyOut(m_content.typeName.view(), name); }
    HRESULT put_TypeName(BSTR name) noexcept override { return CopyOut(View(name), m_content.typeName.put()); }
    HRESULT get_TypeNamespaceURI(BSTR* uri) noexcept override { return CopyOut(m_content.typeNamespace.view(), uri); }
    HRESULT put_TypeNamespaceURI(BSTR uri) noexcept override {
        return CopyOut(View(uri), m_content.typeNamespace.put());
    }
    HRESULT get_Properties(IPropertySet** set) noexcept override { return m_context.properties.CopyTo(set); }
    HRESULT putref_Properties(IPropertySet* set) noexcept override { return Store(m_context.properties, set); }
    HRESULT SetFlag(BSTR name, VARIANT_BOOL value) noexcept override { return m_context.flags.Set(name, value); }
    HRESULT GetFlag(BSTR name, VARIANT_BOOL* value) noexcept override { return m_context.flags.Get(name, value); }

    HRESULT Find(BSTR name, LONG* index) noexcept override;
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(LONG(m_content.members.size()), count); }

    HRESULT GetBoolean(LONG index, VARIANT_BOOL* value) noexcept override { return Get(index, VT_BOOL, value); }
    HRESULT GetByte(LONG index, BYTE* value) noexcept override { return Get(index, VT_UI1, value); }
    HRESULT GetShort(LONG index, SHORT* value) noexcept override { return Get(index, VT_I2, value); }
    HRESULT GetUInt16(LONG index, USHORT* value) noexcept override { return Get(index, VT_UI2, value); }
    HRESULT GetInteger(LONG index, LONG* value) noexcept override { return Get(index, VT_I4, value); }
    HRESULT GetUInt32(LONG index, ULONG* value) noexcept override { return Get(index, VT_UI4, value); }
    HRESULT GetInt64(LONG index, LONGLONG* value) noexcept override { return Get(index, VT_I8, value); }
    HRESULT GetFloat(LONG index, float* value) noexcept override { return Get(index, VT_R4, value); }
    HRESULT GetDouble(LONG index, double* value) noexcept override { return Get(index, VT_R8, value); }
    HRESULT GetDate(LONG index, DATE* value) noexcept override { return Get(index, VT_DATE, value); }
    HRESULT GetString(LONG index, BSTR* value) noexcept override;
    HRESULT GetObject(LONG index, BSTR namespaceURI, BSTR typeName, IUnknown** value) noexcept override;
    HRESULT GetBinary(LONG index, SAFEARRAY** value) noexcept override;
    HRESULT GetVariant(LONG index, VARIANT* value) noexcept override;

    HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept override { return Add(name, {VT_BOOL, value}); }
    HRESULT AddByte(BSTR name, BYTE value) noexcept override { return Add(name, {VT_UI1, value}); }
    HRESULT AddShort(BSTR name, SHORT value) noexcept override { return Add(name, {VT_I2, value}); }
    HRESULT AddUInt16(BSTR name, USHORT value) noexcept override { return Add(name, {VT_UI2, value}); }
    HRESULT AddInteger(BSTR name, LONG value) noexcept override { return Add(name, {VT_I4, value}); }
    HRESULT AddUInt32(BSTR name, ULONG value) noexcept override { return Add(name, {VT_UI4, value}); }
    HRESULT AddInt64(BSTR name, LONGLONG value) noexcept override { return Add(name, {VT_I8, value}); }
    HRESULT AddFloat(BSTR name, float value) noexcept override { return Add(name, {VT_R4, value}); }
    HRESULT AddDouble(BSTR name, double value) noexcept override { return Add(name, {VT_R8, value}); }
    HRESULT AddDate(BSTR name, DATE value) noexcept override { return Add(name, {VT_DATE, value}); }
    HRESULT AddString(BSTR name, BSTR value) noexcept override;
    HRESULT AddObject(BSTR name, IUnknown* value) noexcept override;
    HRESULT AddBinary(BSTR name, SAFEARRAY** value) noexcept override;
    HRESULT AddVariant(BSTR name, const VARIANT* value) noexcept override;

    /// The properties are those of the element, of which only "id" counts.
    HRESULT WriteXML(IXMLWriter* writer, IPropertySet* properties, IXMLFlags*, BSTR elementName,
                     BSTR elementNamespaceURI) noexcept override;
    HRESULT ReadXML(IXMLReader* reader, IPropertySet*, IXMLFlags*) noexcept override;

private:
    /// How every getter begins: clears the result and checks the index.
    template <class T>
    HRESULT Prepare(LONG index, T* out) const noexcept {
        RETURN_IF_NULL(out);
        *out = T{};
        return index >= 0 && index < std::ssize(m_content.members) ? S_OK : E_INVALIDARG;
    }

    template <class T>
    HRESULT Get(LONG index, VARTYPE type, T* out) const noexcept {
        RETURN_IF_FAILED(Prepare(index, out));
        const Variant& value = m_content.members[index].value;
        if (value.vt == VT_BSTR) return ParseXmlValue(View(value.bstrVal), type, out);
        if (value.vt != type) return E_FAIL;
        std::memcpy(out, &value.llVal, sizeof(T));
        return S_OK;
    }

    HRESULT Add(BSTR name, Variant value, bool statesType = false) noexcept;

    Context m_context;
    Content m_content;
};

}  // namespace vemo
