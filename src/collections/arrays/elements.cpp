#include "collections/arrays/elements.h"

#include "hubkit/document_versions.h"
#include "hubkit/failures.h"

namespace vemo {
namespace {

/// An element that cannot be converted stays zero or null, so nobody asks whether it was found.
template <class Array, class T>
HRESULT ReadConverted(Array& source, HRESULT (Array::*getter)(LONG, T*, VARIANT_BOOL*) noexcept, LONG index,
                      T* element) noexcept {
    VARIANT_BOOL found = VARIANT_TRUE;
    return (source.*getter)(index, element, &found);
}

}  // namespace

HRESULT DoubleElement::WriteXML(IXMLSerializeData& data, BSTR name, double element) noexcept {
    return data.AddDouble(name, element);
}

HRESULT DoubleElement::ReadXML(IXMLSerializeData& data, LONG index, BSTR, double& element) noexcept {
    return data.GetDouble(index, &element);
}

HRESULT DoubleElement::WriteJSON(IPropertySet*, IJSONArray& target, double element) noexcept {
    return target.AddDouble(element);
}

HRESULT DoubleElement::ReadJSON(IPropertySet*, IJSONArray& source, LONG index, BSTR, double& element) noexcept {
    return ReadConverted(source, &IJSONArray::GetValueAsDouble, index, &element);
}

HRESULT LongElement::WriteXML(IXMLSerializeData& data, BSTR name, LONG element) noexcept {
    return data.AddInteger(name, element);
}

HRESULT LongElement::ReadXML(IXMLSerializeData& data, LONG index, BSTR, LONG& element) noexcept {
    return data.GetInteger(index, &element);
}

HRESULT LongElement::WriteJSON(IPropertySet*, IJSONArray& target, LONG element) noexcept {
    return target.AddLong(element);
}

HRESULT LongElement::ReadJSON(IPropertySet*, IJSONArray& source, LONG index, BSTR, LONG& element) noexcept {
    return ReadConverted(source, &IJSONArray::GetValueAsLong, index, &element);
}

HRESULT LongLongElement::WriteXML(IXMLSerializeData& data, BSTR name, LONGLONG element) noexcept {
    const auto wide = Query<IXMLSerializeData2>(&data);
    return wide ? wide->AddInt64(name, element) : E_NOINTERFACE;
}

HRESULT LongLongElement::ReadXML(IXMLSerializeData& data, LONG index, BSTR, LONGLONG& element) noexcept {
    const auto wide = Query<IXMLSerializeData2>(&data);
    return wide ? wide->GetInt64(index, &element) : E_NOINTERFACE;
}

HRESULT LongLongElement::WriteJSON(IPropertySet*, IJSONArray& target, LONGLONG element) noexcept {
    const auto wide = Query<IJSONArray2>(&target);
    return wide ? wide->AddInt64(element) : E_NOINTERFACE;
}

HRESULT LongLongElement::ReadJSON(IPropertySet*, IJSONArray& source, LONG index, BSTR, LONGLONG& element) noexcept {
    const auto wide = Query<IJSONArray2>(&source);
    return wide ? ReadConverted(*wide, &IJSONArray2::GetValueAsInt64, index, &element) : E_NOINTERFACE;
}

HRESULT StringElement::Copy(BSTR text, BSTR* out) noexcept {
    *out = SysAllocString(text);
    return *out || !text ? S_OK : E_OUTOFMEMORY;
}

HRESULT StringElement::WriteStream(IStream& stream, BOOL, const BString& element) noexcept {
    return WriteString(stream, element.view());
}

HRESULT StringElement::ReadStream(IStream& stream, BString& element) noexcept {
    return AsPlainFailure(ReadString(stream, element));
}

HRESULT StringElement::WriteXML(IXMLSerializeData& data, BSTR name, const BString& element) noexcept {
    return data.AddString(name, element);
}

HRESULT StringElement::ReadXML(IXMLSerializeData& data, LONG index, BSTR, BString& element) noexcept {
    return data.GetString(index, element.put());
}

HRESULT StringElement::WriteJSON(IPropertySet*, IJSONArray& target, const BString& element) noexcept {
    return target.AddString(element);
}

HRESULT StringElement::ReadJSON(IPropertySet*, IJSONArray& source, LONG index, BSTR, BString& element) noexcept {
    return ReadConverted(source, &IJSONArray::GetValueAsString, index, element.put());
}

HRESULT VarStringElement::WriteStream(IStream& stream, BOOL clearDirty, const BString& element) noexcept {
    return element.empty() ? E_INVALIDARG : StringElement::WriteStream(stream, clearDirty, element);
}

HRESULT VariantElement::WriteStream(IStream& stream, BOOL, const Variant& element) noexcept {
    return WriteVariant(stream, element);
}

HRESULT VariantElement::ReadStream(IStream& stream, Variant& element) noexcept {
    return AsPlainFailure(ReadVariant(stream, element));
}

HRESULT VariantElement::WriteXML(IXMLSerializeData& data, BSTR name, const Variant& element) noexcept {
    return data.AddVariant(name, &element);
}

HRESULT VariantElement::ReadXML(IXMLSerializeData& data, LONG index, BSTR, Variant& element) noexcept {
    return data.GetVariant(index, element.put());
}

HRESULT VariantElement::WriteJSON(IPropertySet*, IJSONArray& target, const Variant& element) noexcept {
    return target.AddVariant(element);
}

HRESULT VariantElement::ReadJSON(IPropertySet*, IJSONArray& source, LONG index, BSTR, Variant& element) noexcept {
    return source.GetValue(index, element.put());
}

HRESULT WriteJSONObjectElement(IPropertySet* options, IJSONArray& target, IUnknown* object) noexcept {
    const auto elements = Query<IJSONArrayEx>(&target);
    if (!elements) return E_NOINTERFACE;
    if (const auto form = Query<IJSONObjectSerialize>(object))
        return elements->AddSerializedObject(options, form.get());
    if (const auto form = Query<IJSONArraySerialize>(object)) return elements->AddSerializedArray(options, form.get());
    return S_OK;
}

HRESULT ReadJSONObjectElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR typeName,
                              ComPtr<IUnknown>& object) noexcept {
    const auto elements = Query<IJSONArrayEx>(&source);
    if (!elements) return E_NOINTERFACE;
    const auto unreadable = [](HRESULT result) { return AsPlainFailure(result) == E_FAIL; };
    VARIANT_BOOL found = VARIANT_TRUE;
    HRESULT result = elements->GetSerializedObject(options, index, object.put(), &found);
    if (unreadable(result)) result = elements->GetSerializedValue(options, index, typeName, object.put(), &found);
    if (unreadable(result)) result = elements->GetSerializedArray(options, index, typeName, object.put(), &found);
    RETURN_IF_FAILED(AsPlainFailure(result));
    return object ? S_OK : E_FAIL;
}

HRESULT ReadXMLObjectElement(IXMLSerializeData& data, LONG index, BSTR typeName, ComPtr<IUnknown>& object) noexcept {
    return data.GetObject(index, c_bstr_xml_ns_vemo, typeName, object.put());
}

}  // namespace vemo
