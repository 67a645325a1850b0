/*
 * Moves single list elements of several types to and from streams, XML data and JSON arrays. The
 * functions for the different types share their signatures, so a parameter that one type has no
 * use for is left unnamed. Numbers and texts mostly pass straight to the matching call of the
 * target or source. 64-bit numbers and objects first need a further interface, and fail with
 * E_NOINTERFACE where it is lacking. Objects have no fixed JSON form, so writing asks the object
 * which one it supports and reading tries several in turn.
 */
#include "collections/arrays/elements.h"

#include "hubkit/document_versions.h"
#include "hubkit/failures.h"

namespace vemo {
namespace {

/// An element that cannot be converted stays zero or null, so nobody asks whether it was found.
template <class Array, class T>
HRESULT ReadConverted(Array& source, HRESULT (Array::*getter)(LONG, T*, VARIANT_BOOL*) noexcept, LONG index,
                      T* element) noexcept {
    // The getter requires somewhere to put its answer; the value is then dropped, and only the
    // HRESULT decides whether reading failed.
    VARIANT_BOOL found = VARIANT_TRUE;
    return (source.*getter)(index, element, &found);
}

}  // namespace

HRESULT DoubleElement::WriteXMLElement(IXMLSerializeData& data, BSTR name, double element) noexcept {
    return data.AddDouble(name, element);
}

// Elements are found by position alone, so the name they were written under is not needed.
HRESULT DoubleElement::ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR, double& element) noexcept {
    return data.GetDouble(index, &element);
}

HRESULT DoubleElement::WriteJSONElement(IPropertySet*, IJSONArray& target, double element) noexcept {
    return target.AddDouble(element);
}

HRESULT DoubleElement::ReadJSONElement(IPropertySet*, IJSONArray& source, LONG index, BSTR, double& element) noexcept {
    return ReadConverted(source, &IJSONArray::GetValueAsDouble, index, &element);
}

HRESULT LongElement::WriteXMLElement(IXMLSerializeData& data, BSTR name, LONG element) noexcept {
    return data.AddInteger(name, element);
}

HRESULT LongElement::ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR, LONG& element) noexcept {
    return data.GetInteger(index, &element);
}

HRESULT LongElement::WriteJSONElement(IPropertySet*, IJSONArray& target, LONG element) noexcept {
    return target.AddLong(element);
}

HRESULT LongElement::ReadJSONElement(IPropertySet*, IJSONArray& source, LONG index, BSTR, LONG& element) noexcept {
    return ReadConverted(source, &IJSONArray::GetValueAsLong, index, &element);
}

HRESULT LongLongElement::WriteXMLElement(IXMLSerializeData& data, BSTR name, LONGLONG element) noexcept {
    // The 64-bit calls belong to the second version of the interface. Without it the element is
    // refused rather than cut down to 32 bits.
    const auto wide = Query<IXMLSerializeData2>(&data);
    return wide ? wide->AddInt64(name, element) : E_NOINTERFACE;
}

HRESULT LongLongElement::ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR, LONGLONG& element) noexcept {
    // Asks for the same interface as the writer, so the failure is the same on both sides.
    const auto wide = Query<IXMLSerializeData2>(&data);
    return wide ? wide->GetInt64(index, &element) : E_NOINTERFACE;
}

HRESULT LongLongElement::WriteJSONElement(IPropertySet*, IJSONArray& target, LONGLONG element) noexcept {
    const auto wide = Query<IJSONArray2>(&target);
    return wide ? wide->AddInt64(element) : E_NOINTERFACE;
}

HRESULT LongLongElement::ReadJSONElement(IPropertySet*, IJSONArray& source, LONG index, BSTR,
                                         LONGLONG& element) noexcept {
    // Here a missing interface is an error, while a value that was merely not found is passed over
    // by ReadConverted.
    const auto wide = Query<IJSONArray2>(&source);
    return wide ? ReadConverted(*wide, &IJSONArray2::GetValueAsInt64, index, &element) : E_NOINTERFACE;
}

HRESULT StringElement::Copy(BSTR text, BSTR* out) noexcept {
    *out = SysAllocString(text);
    // A null text gives a null copy and counts as success; null from a text that was not null
    // means that memory ran out. An empty text is allocated like any other, so it stays distinct
    // from null.
    return *out || !text ? S_OK : E_OUTOFMEMORY;
}

HRESULT StringElement::WriteStreamElement(IStream& stream, BOOL, const BString& element) noexcept {
    return WriteString(stream, element.view());
}

HRESULT StringElement::ReadStreamElement(IStream& stream, BString& element) noexcept {
    // Failures of the stream go through AsPlainFailure, so callers see its results and not the
    // stream's own codes.
    return AsPlainFailure(ReadString(stream, element));
}

HRESULT StringElement::WriteXMLElement(IXMLSerializeData& data, BSTR name, const BString& element) noexcept {
    // A null text is refused with E_INVALIDARG, not written as an empty one: readers tell the two apart.
    return data.AddString(name, element);
}

HRESULT StringElement::ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR, BString& element) noexcept {
    return data.GetString(index, element.put());
}

HRESULT StringElement::WriteJSONElement(IPropertySet*, IJSONArray& target, const BString& element) noexcept {
    return target.AddString(element);
}

HRESULT StringElement::ReadJSONElement(IPropertySet*, IJSONArray& source, LONG index, BSTR, BString& element) noexcept {
    return ReadConverted(source, &IJSONArray::GetValueAsString, index, element.put());
}

// Stored lists of this kind have never held an empty text, and the readers of old documents rely on that.
HRESULT VarStringElement::WriteStreamElement(IStream& stream, BOOL clearDirty, const BString& element) noexcept {
    // Refused before anything is written, so the stream gains nothing from the failed element.
    // Only the stream form has this rule here.
    return element.empty() ? E_INVALIDARG : StringElement::WriteStreamElement(stream, clearDirty, element);
}

HRESULT VariantElement::WriteStreamElement(IStream& stream, BOOL, const Variant& element) noexcept {
    return WriteVariant(stream, element);
}

HRESULT VariantElement::ReadStreamElement(IStream& stream, Variant& element) noexcept {
    return AsPlainFailure(ReadVariant(stream, element));
}

HRESULT VariantElement::WriteXMLElement(IXMLSerializeData& data, BSTR name, const Variant& element) noexcept {
    return data.AddVariant(name, &element);
}

HRESULT VariantElement::ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR, Variant& element) noexcept {
    return data.GetVariant(index, element.put());
}

HRESULT VariantElement::WriteJSONElement(IPropertySet*, IJSONArray& target, const Variant& element) noexcept {
    return target.AddVariant(element);
}

HRESULT VariantElement::ReadJSONElement(IPropertySet*, IJSONArray& source, LONG index, BSTR,
                                        Variant& element) noexcept {
    // Fetches the value as it is, with no conversion and so no found flag; ReadConverted is not
    // needed.
    return source.GetValue(index, element.put());
}

// Writes an object in the JSON form that it supports itself. One that supports both forms is
// written as an object, since that is asked first.
HRESULT WriteJSONObjectElement(IPropertySet* options, IJSONArray& target, IUnknown* object) noexcept {
    const auto elements = Query<IJSONArrayEx>(&target);
    if (!elements) return E_NOINTERFACE;
    if (const auto form = Query<IJSONObjectSerialize>(object))
        return elements->AddSerializedObject(options, form.get());
    if (const auto form = Query<IJSONArraySerialize>(object)) return elements->AddSerializedArray(options, form.get());
    // An object with neither form is skipped without an error, so the JSON array can end up
    // shorter than the list.
    return S_OK;
}

// Reads an element whose form is not known beforehand: first as an object, then as a single value,
// then as an array. The first attempt does without typeName; the other two are given it.
HRESULT ReadJSONObjectElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR typeName,
                              ComPtr<IUnknown>& object) noexcept {
    const auto elements = Query<IJSONArrayEx>(&source);
    if (!elements) return E_NOINTERFACE;
    // Only a result that comes down to E_FAIL leads to the next attempt. Success, or a failure
    // that AsPlainFailure keeps apart from E_FAIL, ends the search, so such an error is not hidden
    // by a later attempt.
    const auto unreadable = [](HRESULT result) { return AsPlainFailure(result) == E_FAIL; };
    VARIANT_BOOL found = VARIANT_TRUE;
    HRESULT result = elements->GetSerializedObject(options, index, object.put(), &found);
    if (unreadable(result)) result = elements->GetSerializedValue(options, index, typeName, object.put(), &found);
    if (unreadable(result)) result = elements->GetSerializedArray(options, index, typeName, object.put(), &found);
    RETURN_IF_FAILED(AsPlainFailure(result));
    // An attempt can succeed and still yield no object; that counts as a failure, unlike a number
    // or text that was not found.
    return object ? S_OK : E_FAIL;
}

HRESULT ReadXMLObjectElement(IXMLSerializeData& data, LONG index, BSTR typeName, ComPtr<IUnknown>& object) noexcept {
    // The type name is looked up in the fixed vemo namespace, so the name alone tells the types
    // apart.
    return data.GetObject(index, c_bstr_xml_ns_vemo, typeName, object.put());
}

}  // namespace vemo
