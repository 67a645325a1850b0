// Values and collections. docs/formats.md describes their stream, XML and JSON forms.
#pragma once

#include <vector>

#include "vemo/module.h"
#include "vemo/platform/stream.h"

namespace vemo {

struct IJobMessage;

namespace ZELB {
class Value;
}

/// `PropertySet`: an ordered list of named values. Names end at a zero unit and compare without the case of A to Z.
/// Values go in and out by `VariantCopy`, so a reference stays a reference.
struct IPropertySet : Extends<IUnknown, "{F0BA6ABC-8E9F-11D0-B4AB-0000F8037368}"_guid> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    /// `value` must be initialised. E_FAIL for a name that is not in the set.
    virtual HRESULT GetProperty(BSTR name, VARIANT* value) noexcept = 0;
    /// From an array of strings to an array of variants; VT_EMPTY for no names. E_FAIL when one name is missing.
    virtual HRESULT GetProperties(VARIANT names, VARIANT* values) noexcept = 0;
    virtual HRESULT GetAllProperties(VARIANT* names, VARIANT* values) noexcept = 0;
    /// Replaces the value and keeps the name's first spelling, or appends a pair.
    virtual HRESULT SetProperty(BSTR name, VARIANT value) noexcept = 0;
    /// E_INVALIDARG unless they are arrays of strings and of variants, equally long. A failure keeps the earlier pairs.
    virtual HRESULT SetProperties(VARIANT names, VARIANT values) noexcept = 0;
    /// In any order; objects by pointer. E_FAIL when `other` has as many pairs but lacks a name, and E_INVALIDARG for a
    /// type that is not compared, such as VT_I8.
    virtual HRESULT IsEqual(IPropertySet* other, VARIANT_BOOL* equal) noexcept = 0;
    /// The last pair takes the place of the removed one. S_FALSE for a name that is not in the set.
    virtual HRESULT RemoveProperty(BSTR name) noexcept = 0;
};

struct IPropertySet2 : Extends<IPropertySet, "{613C41D5-3325-11D4-8141-00C04F686238}"_guid> {
    /// Ignores the case of single strings, but not of those in arrays.
    virtual HRESULT IsEqualNoCase(IPropertySet* other, VARIANT_BOOL* equal) noexcept = 0;
};

struct IPropertySetImpl : Extends<IUnknown, "{A913D3DA-5878-479F-8A74-C80B7F54B445}"_guid> {
    virtual HRESULT RemoveAllProperties() noexcept = 0;
};

/// A stream form without objects: VT_EMPTY and VT_UNKNOWN values are written as VT_NULL.
struct ICIMPersistStream : Extends<IUnknown, "{10C94FEE-744E-40EF-9E20-5D5D7F2E2522}"_guid> {
    /// Version 15 begins with the class identifier, which the reader takes off the stream before it calls `Load`.
    virtual HRESULT Save(IStream* stream, LONG version) noexcept = 0;
    virtual HRESULT Load(IStream* stream, LONG version) noexcept = 0;
};

/// `PropertySetProperty`: one pair, as the XML form of a property set holds it.
struct IPropertySetProperty : Extends<IUnknown, "{92424B38-D8CD-451B-841D-E33FC173B7A2}"_guid> {
    virtual HRESULT get_Key(BSTR* key) noexcept = 0;
    /// E_INVALIDARG for an empty key.
    virtual HRESULT put_Key(BSTR key) noexcept = 0;
    /// `value` must be initialised; null answers E_INVALIDARG.
    virtual HRESULT get_Value(VARIANT* value) noexcept = 0;
    virtual HRESULT put_Value(VARIANT value) noexcept = 0;
};

/// `Array`: a list of objects, which may be null. An index outside the list answers E_INVALIDARG.
struct IArray : Extends<IUnknown, "{AAFB54D9-AAF8-11D2-87F3-0000F8751720}"_guid> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Element(LONG index, IUnknown** element) noexcept = 0;
    virtual HRESULT Add(IUnknown* element) noexcept = 0;
    /// Inserts before `index`; -1 appends.
    virtual HRESULT Insert(LONG index, IUnknown* element) noexcept = 0;
    virtual HRESULT Remove(LONG index) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
};

struct IArray2 : Extends<IUnknown, "{C4B2BFC5-EB46-4909-801C-C32A6EDE120D}"_guid> {
    virtual HRESULT put_Element(LONG index, IUnknown* element) noexcept = 0;
};

/// The XML type of an `Array`: "ArrayOf" and the element type's name.
struct IXMLArray : Extends<IUnknown, "{E262A50C-4526-4589-BF4A-4F8D35F91E8F}"_guid> {
    virtual HRESULT get_ElementTypeName(BSTR* name) noexcept = 0;
    virtual HRESULT get_TypeNamespaceURI(BSTR* namespaceURI) noexcept = 0;
    virtual HRESULT put_ElementTypeName(BSTR name) noexcept = 0;
    virtual HRESULT put_TypeNamespaceURI(BSTR namespaceURI) noexcept = 0;
};

/// `Set`: distinct interface pointers in no order. Two interfaces of one object are two members; null is E_POINTER.
struct ISet : Extends<IUnknown, "{33848E02-983B-11D1-8463-0000F875B9C6}"_guid> {
    virtual HRESULT Add(IUnknown* object) noexcept = 0;
    /// A walk goes on with the following member.
    virtual HRESULT Remove(IUnknown* object) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
    virtual HRESULT Find(IUnknown* object, VARIANT_BOOL* found) noexcept = 0;
    /// S_FALSE and null after the last member, and before the first `Reset`.
    virtual HRESULT Next(IUnknown** object) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
};

/// The slots of the typed arrays of numbers. In every typed array an index outside it answers E_INVALIDARG, `Insert`
/// goes before its index or appends for -1, and a change that fails leaves the array as it was.
template <class T, IID Id>
struct NumberArraySlots : Extends<IUnknown, Id> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT Remove(LONG index) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
    virtual HRESULT get_Element(LONG index, T* element) noexcept = 0;
    virtual HRESULT put_Element(LONG index, T element) noexcept = 0;
    virtual HRESULT Add(T element) noexcept = 0;
    virtual HRESULT Insert(LONG index, T element) noexcept = 0;
};

/// `DoubleArray`, `LongArray` and `LongLongArray`.
struct IDoubleArray : NumberArraySlots<double, "{60C06CA6-E09E-11D2-9F7B-00C04F8ECE27}"_guid> {};
struct ILongArray : NumberArraySlots<LONG, "{54F9FFB6-E91F-11D2-9F81-00C04F8ECE27}"_guid> {};
struct ILongLongArray : NumberArraySlots<LONGLONG, "{0AC34DFD-1B24-4EC5-9B38-0E09444B33C4}"_guid> {};

struct ILongLongArrayImpl : Extends<IUnknown, "{954304F0-7889-477F-9B81-9E07AA83B4B9}"_guid> {
    /// S_FALSE, 0 and -1 when no element is equal. Both out-arguments are optional.
    virtual HRESULT Find(LONGLONG value, LONG* count, LONG* firstIndex) noexcept = 0;
};

/// The slots of the typed arrays that copy their elements in and out.
template <class T, IID Id>
struct ValueArraySlots : Extends<IUnknown, Id> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Element(LONG index, T* element) noexcept = 0;
    virtual HRESULT put_Element(LONG index, T element) noexcept = 0;
    virtual HRESULT Remove(LONG index) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
    virtual HRESULT Add(T element) noexcept = 0;
    virtual HRESULT Insert(LONG index, T element) noexcept = 0;
};

/// `StrArray`. A text ends at a zero unit; null stays null, and cannot be written to XML.
struct IStringArray : ValueArraySlots<BSTR, "{206216C9-7253-4A4D-92DD-60329FD9D792}"_guid> {};
/// `VarStrArray`: the same, but saving or cloning one that holds an empty text answers E_INVALIDARG.
struct IVarStringArray : ValueArraySlots<BSTR, "{A303D2DB-DA6E-4DFA-88BE-76D2950C5447}"_guid> {};
/// `VarArray`. `get_Element` needs an initialised `VARIANT`.
struct IVariantArray : ValueArraySlots<VARIANT, "{3A10189D-0377-4DDF-8C05-A2672AF6A403}"_guid> {};

/// The searches answer S_FALSE when no element is equal and E_POINTER for a null text. `index` and `count` are
/// optional.
struct IStringArrayImpl : Extends<IUnknown, "{F895827E-BB08-42B9-8498-D7334DAADC62}"_guid> {
    virtual HRESULT Find(BSTR text, VARIANT_BOOL caseSensitive, LONG* index) noexcept = 0;
    virtual HRESULT Replace(BSTR oldText, BSTR newText, VARIANT_BOOL caseSensitive, LONG* count) noexcept = 0;
    virtual HRESULT RemoveValue(BSTR text, VARIANT_BOOL caseSensitive, LONG* count) noexcept = 0;
    virtual HRESULT Join(BSTR separator, BSTR* joined) noexcept = 0;
};

/// The slots of the typed arrays of objects. An element may be null.
template <class I, IID Id>
struct ObjectArraySlots : Extends<IUnknown, Id> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Element(LONG index, I** element) noexcept = 0;
    virtual HRESULT Remove(LONG index) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
    virtual HRESULT Add(I* element) noexcept = 0;
    virtual HRESULT Insert(LONG index, I* element) noexcept = 0;
};

/// `PropertySetArray` and `PropertySetPropertyArray`.
struct IPropertySetArray : ObjectArraySlots<IPropertySet, "{93FC737F-8C92-4C92-B0D7-75E71FD753C9}"_guid> {};
struct IPropertySetPropertyArray
    : ObjectArraySlots<IPropertySetProperty, "{F6A214AB-C7EB-4361-9D80-0C891F8BE163}"_guid> {};

/// `JobMessages`: a typed array of objects with its slots in another order.
struct IJobMessages : Extends<IUnknown, "{08125E66-7BF8-4618-87F2-77D9E364F35A}"_guid> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Element(LONG index, IJobMessage** element) noexcept = 0;
    virtual HRESULT Add(IJobMessage* element) noexcept = 0;
    virtual HRESULT Insert(LONG index, IJobMessage* element) noexcept = 0;
    virtual HRESULT Remove(LONG index) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
};

/// A typed array of objects, for callers that do not know its element interface.
struct IXMLObjectArrayImpl : Extends<IUnknown, "{87EDD101-3431-4518-823D-F62D10CCABF6}"_guid> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Object(LONG index, IUnknown** object) noexcept = 0;
    /// Removes the first element that is the same object; S_FALSE when none is.
    virtual HRESULT RemoveObject(IUnknown* object) noexcept = 0;
    /// E_NOINTERFACE for an object of another kind.
    virtual HRESULT AddObject(IUnknown* object) noexcept = 0;
};

/// `LongToLongMap`: a key keeps the value that it was added with.
struct ILongToLongMap : Extends<IUnknown, "{800359D7-4173-41CC-B851-E3D83FB5E322}"_guid> {
    /// S_FALSE for a key that is present.
    virtual HRESULT Add(LONG key, LONG value) noexcept = 0;
    /// S_FALSE, and `value` as it was, for a key that is absent.
    virtual HRESULT get_Value(LONG key, LONG* value) noexcept = 0;
    /// The keys in the order of addition: the map's own array, not a copy.
    virtual HRESULT get_Keys(ILongArray** keys) noexcept = 0;
};

/// A GUID or a text was asked of an element of another kind.
inline constexpr HRESULT E_ILLEGAL_METHOD_CALL = ResultCode(0x8000000E);

/// `VariantVector`: a long list of mixed values, 16 bytes each (vemo/compact_value.h). Braced GUID text in capitals is
/// kept as a GUID, a memory stream as its bytes and a `TimestampOffset` as its time and offset; VT_BOOL becomes VT_I2,
/// and a type that is not held VT_ERROR. A bad index answers E_INVALIDARG before any pointer is tested.
struct IVariantVector : Extends<IUnknown, "{03130222-5E58-4155-A618-C40B62A7B195}"_guid> {
    virtual HRESULT get_Count(ULONGLONG* count) noexcept = 0;
    /// New elements are VT_EMPTY.
    virtual HRESULT Resize(ULONGLONG count) noexcept = 0;
    /// `element` is overwritten, not cleared.
    virtual HRESULT get_Element(ULONGLONG index, VARIANT* element) noexcept = 0;
    virtual HRESULT get_ElementGUID(ULONGLONG index, GUID* element) noexcept = 0;
    virtual HRESULT put_Element(ULONGLONG index, VARIANT element) noexcept = 0;
    virtual HRESULT put_ElementGUID(ULONGLONG index, REFGUID element) noexcept = 0;
    virtual HRESULT Add(VARIANT element) noexcept = 0;
    virtual HRESULT AddGUID(REFGUID element) noexcept = 0;
    virtual HRESULT RemoveAt(ULONGLONG index) noexcept = 0;
    virtual HRESULT RemoveRange(ULONGLONG index, ULONGLONG count) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
    /// By kind, then by value; NaNs last within their kind. A long vector is sorted on several threads.
    virtual HRESULT Sort() noexcept = 0;
    virtual HRESULT SortUnique() noexcept = 0;
    /// A GUID is VT_BSTR with `isGuid` true.
    virtual HRESULT get_ElementType(ULONGLONG index, VARTYPE* type, VARIANT_BOOL* isGuid) noexcept = 0;
};

/// UTF-8 text that needs no terminator.
struct Utf8View {
    const char* data;
    std::size_t size;
};

/// A `VariantVector` without conversions, for C++ callers in the same process.
struct ICPPVariantVector : Extends<IUnknown, "{0C85C4B2-2BD8-41D3-B57A-D4267927684D}"_guid> {
    /// The stored bytes, valid until the element or the vector changes.
    virtual HRESULT GetStringElement(ULONGLONG index, Utf8View* text) noexcept = 0;
    virtual HRESULT PutStringElement(ULONGLONG index, Utf8View text) noexcept = 0;
    virtual HRESULT AddString(Utf8View text) noexcept = 0;
    /// The elements themselves.
    virtual std::vector<ZELB::Value>* GetVector() noexcept = 0;
};

/// The one destination that an object can be marshalled to: another thread of this process.
inline constexpr DWORD MSHCTX_INPROC = 3;

enum MSHLFLAGS : DWORD { MSHLFLAGS_NORMAL = 0, MSHLFLAGS_TABLESTRONG = 1, MSHLFLAGS_TABLEWEAK = 2 };

/// Passes an interface pointer through a stream. Any destination but `MSHCTX_INPROC` answers E_FAIL, and data that did
/// not come from `MarshalInterface`, or is used up, E_INVALIDARG.
struct IMarshal : Extends<IUnknown, "{00000003-0000-0000-C000-000000000046}"_guid> {
    /// The class of an object that can unmarshal the data.
    virtual HRESULT GetUnmarshalClass(REFIID iid, void* object, DWORD destination, void* reserved, DWORD flags,
                                      CLSID* clsid) noexcept = 0;
    virtual HRESULT GetMarshalSizeMax(REFIID iid, void* object, DWORD destination, void* reserved, DWORD flags,
                                      DWORD* size) noexcept = 0;
    /// Normal data is unmarshalled once; table data any number of times, until it is released.
    virtual HRESULT MarshalInterface(IStream* stream, REFIID iid, void* object, DWORD destination, void* reserved,
                                     DWORD flags) noexcept = 0;
    virtual HRESULT UnmarshalInterface(IStream* stream, REFIID iid, void** out) noexcept = 0;
    virtual HRESULT ReleaseMarshalData(IStream* stream) noexcept = 0;
    virtual HRESULT DisconnectObject(DWORD reserved) noexcept = 0;
};

}  // namespace vemo
