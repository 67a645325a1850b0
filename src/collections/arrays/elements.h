// What a typed array needs to know about its kind of element: how one is taken in, handed out, written and read.
//
// `Argument` is the element as the interface passes it and `Stored` its owner. A reader gets a fresh `Stored`; from
// XML, S_FALSE means that the member holds no element.
#pragma once

#include "hubkit/stream_io.h"
#include "vemo/json.h"
#include "vemo/xml.h"

namespace vemo {

/// The array writes and reads numbers in blocks, so they have no stream functions.
template <class Number>
struct NumberElement {
    using Argument = Number;
    using Stored = Number;

    static HRESULT Take(Number number, Number& element) noexcept { return Store(element, number); }
    static HRESULT HandOut(Number element, Number* out) noexcept { return CopyOut(element, out); }
};

struct DoubleElement : NumberElement<double> {
    static HRESULT WriteXMLElement(IXMLSerializeData& data, BSTR name, double element) noexcept;
    static HRESULT ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR name, double& element) noexcept;
    static HRESULT WriteJSONElement(IPropertySet* options, IJSONArray& target, double element) noexcept;
    static HRESULT ReadJSONElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR name,
                                   double& element) noexcept;
};

struct LongElement : NumberElement<LONG> {
    static HRESULT WriteXMLElement(IXMLSerializeData& data, BSTR name, LONG element) noexcept;
    static HRESULT ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR name, LONG& element) noexcept;
    static HRESULT WriteJSONElement(IPropertySet* options, IJSONArray& target, LONG element) noexcept;
    static HRESULT ReadJSONElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR name,
                                   LONG& element) noexcept;
};

struct LongLongElement : NumberElement<LONGLONG> {
    static HRESULT WriteXMLElement(IXMLSerializeData& data, BSTR name, LONGLONG element) noexcept;
    static HRESULT ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR name, LONGLONG& element) noexcept;
    static HRESULT WriteJSONElement(IPropertySet* options, IJSONArray& target, LONGLONG element) noexcept;
    static HRESULT ReadJSONElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR name,
                                   LONGLONG& element) noexcept;
};

struct StringElement {
    using Argument = BSTR;
    using Stored = BString;

    static HRESULT Take(BSTR text, BString& element) noexcept { return Copy(text, element.put()); }
    static HRESULT HandOut(const BString& element, BSTR* out) noexcept { return Copy(element, out); }
    static HRESULT WriteStreamElement(IStream& stream, BOOL clearDirty, const BString& element) noexcept;
    static HRESULT ReadStreamElement(IStream& stream, BString& element) noexcept;
    static HRESULT WriteXMLElement(IXMLSerializeData& data, BSTR name, const BString& element) noexcept;
    static HRESULT ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR name, BString& element) noexcept;
    static HRESULT WriteJSONElement(IPropertySet* options, IJSONArray& target, const BString& element) noexcept;
    static HRESULT ReadJSONElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR name,
                                   BString& element) noexcept;

private:
    static HRESULT Copy(BSTR text, BSTR* out) noexcept;
};

struct VarStringElement : StringElement {
    /// Refuses an empty text.
    static HRESULT WriteStreamElement(IStream& stream, BOOL clearDirty, const BString& element) noexcept;
};

struct VariantElement {
    using Argument = VARIANT;
    using Stored = Variant;

    static HRESULT Take(const VARIANT& value, Variant& element) noexcept { return element.CopyFrom(value); }
    static HRESULT HandOut(const Variant& element, VARIANT* out) noexcept { return VariantCopy(out, &element); }
    static HRESULT WriteStreamElement(IStream& stream, BOOL clearDirty, const Variant& element) noexcept;
    static HRESULT ReadStreamElement(IStream& stream, Variant& element) noexcept;
    static HRESULT WriteXMLElement(IXMLSerializeData& data, BSTR name, const Variant& element) noexcept;
    static HRESULT ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR name, Variant& element) noexcept;
    static HRESULT WriteJSONElement(IPropertySet* options, IJSONArray& target, const Variant& element) noexcept;
    static HRESULT ReadJSONElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR name,
                                   Variant& element) noexcept;
};

/// Appends the object in its JSON form, or nothing when it has none: job messages have none, and web clients that
/// list them expect an empty array and success.
HRESULT WriteJSONObjectElement(IPropertySet* options, IJSONArray& target, IUnknown* object) noexcept;

/// Makes an object of the element's own type, or else of `typeName`. E_FAIL when neither gives one.
HRESULT ReadJSONObjectElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR typeName,
                              ComPtr<IUnknown>& object) noexcept;

/// Reads a member that holds an object of our namespace, or nil.
HRESULT ReadXMLObjectElement(IXMLSerializeData& data, LONG index, BSTR typeName, ComPtr<IUnknown>& object) noexcept;

/// The name of an object element is also that of its type.
template <class I>
struct ObjectElement {
    using Argument = I*;
    using Stored = ComPtr<I>;

    static HRESULT Take(I* object, Stored& element) noexcept { return Store(element, object); }
    static HRESULT HandOut(const Stored& element, I** out) noexcept { return element.CopyTo(out); }

    /// Null stays null.
    static HRESULT Convert(IUnknown* object, Stored& element) noexcept {
        return object ? object->QueryInterface(I::kIID, element.put_void()) : S_OK;
    }

    static HRESULT WriteStreamElement(IStream& stream, BOOL clearDirty, const Stored& element) noexcept {
        return SaveObject(Query<IUnknown>(element).get(), stream, clearDirty);
    }
    /// A missing object was a null element, or one without a stream form: either way it is lost, not loaded.
    static HRESULT ReadStreamElement(IStream& stream, Stored& element) noexcept {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(LoadObject(object, stream));
        return object ? Convert(object.get(), element) : E_UNEXPECTED;
    }

    static HRESULT WriteXMLElement(IXMLSerializeData& data, BSTR name, const Stored& element) noexcept {
        return data.AddObject(name, Query<IUnknown>(element).get());
    }
    static HRESULT ReadXMLElement(IXMLSerializeData& data, LONG index, BSTR name, Stored& element) noexcept {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(ReadXMLObjectElement(data, index, name, object));
        return object ? Convert(object.get(), element) : S_FALSE;
    }

    static HRESULT WriteJSONElement(IPropertySet* options, IJSONArray& target, const Stored& element) noexcept {
        return WriteJSONObjectElement(options, target, element.get());
    }
    static HRESULT ReadJSONElement(IPropertySet* options, IJSONArray& source, LONG index, BSTR name,
                                   Stored& element) noexcept {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(ReadJSONObjectElement(options, source, index, name, object));
        return Convert(object.get(), element);
    }
};

}  // namespace vemo
