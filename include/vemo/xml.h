// XML: the writer, the readers, the serializer and the file log. docs/formats.md describes the forms.
#pragma once

#include "vemo/module.h"
#include "vemo/platform/stream.h"

namespace vemo {

struct IPropertySet;
struct ISystemMessage;

/// No class is registered for an XML type, or the class cannot be created.
inline constexpr HRESULT E_XML_UNKNOWN_TYPE = ResultCode(0x80043068);

/// `XMLAttributes`: the attributes of a start tag. An index outside the list answers E_INVALIDARG.
struct IXMLAttributes : Extends<IUnknown, "{3E23A49E-9F66-42D5-9982-5E3E5C0821E0}"_guid> {
    /// E_INVALIDARG for an empty name. Duplicates are not looked for.
    virtual HRESULT AddAttribute(BSTR localName, BSTR namespaceURI, BSTR value) noexcept = 0;
    /// E_INVALIDARG when there is none.
    virtual HRESULT DeleteAttribute(BSTR localName, BSTR namespaceURI) noexcept = 0;
    /// -1 and S_FALSE when there is none. "No namespace" is null, which differs from the empty text.
    virtual HRESULT FindAttribute(BSTR localName, BSTR namespaceURI, LONG* index) noexcept = 0;
    virtual HRESULT get_AttributeCount(LONG* count) noexcept = 0;
    virtual HRESULT get_LocalName(LONG index, BSTR* localName) noexcept = 0;
    virtual HRESULT get_NamespaceURI(LONG index, BSTR* namespaceURI) noexcept = 0;
    virtual HRESULT get_Value(LONG index, BSTR* value) noexcept = 0;
};

/// `XMLNamespaces`: the declarations of a start tag. An index outside the list answers E_INVALIDARG.
struct IXMLNamespaces : Extends<IUnknown, "{032B72DC-E0FB-4BB1-8626-1797E25A72A0}"_guid> {
    virtual HRESULT AddNamespace(BSTR prefix, BSTR namespaceURI) noexcept = 0;
    /// Removes the first declaration of the URI; E_INVALIDARG when there is none.
    virtual HRESULT DeleteNamespace(BSTR namespaceURI) noexcept = 0;
    virtual HRESULT get_NamespaceCount(LONG* count) noexcept = 0;
    virtual HRESULT get_Prefix(LONG index, BSTR* prefix) noexcept = 0;
    virtual HRESULT get_NamespaceURI(LONG index, BSTR* namespaceURI) noexcept = 0;
};

/// Answered by both lists.
struct IXMLInitImpl : Extends<IUnknown, "{28F27A79-6E69-4A85-9AD0-BCFD2DFDA633}"_guid> {
    /// Replaces the list by what the current element of an `XMLReader` has. Null empties it; any other object answers
    /// E_INVALIDARG.
    virtual HRESULT InitFromNode(IUnknown* element) noexcept = 0;
};

/// `XMLFlags`: named switches that the serializer hands on to every object. It obeys "NormalizeLineBreaks" and
/// "IgnoreObjectCreationFailure" itself.
struct IXMLFlags : Extends<IUnknown, "{647F4C09-3699-4868-A74C-108122A968DC}"_guid> {
    /// Every call adds an entry; the last one of a name counts.
    virtual HRESULT SetFlag(BSTR name, VARIANT_BOOL value) noexcept = 0;
    /// False for a name that was never set.
    virtual HRESULT GetFlag(BSTR name, VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Name(LONG index, BSTR* name) noexcept = 0;
    virtual HRESULT get_Value(LONG index, VARIANT_BOOL* value) noexcept = 0;
};

/// `XMLWriter`: writes UTF-8 as the calls come and holds nothing back. Without a stream every write answers
/// E_UNEXPECTED; a failure of the stream is passed on.
struct IXMLWriter : Extends<IUnknown, "{5F50E520-1278-4C7A-937C-AE5874548431}"_guid> {
    /// Open elements stay open, so a document can go on in another stream.
    virtual HRESULT WriteTo(IStream* stream) noexcept = 0;
    /// Both lists are optional. E_INVALIDARG, and nothing written, for what is no XML name, a namespace that has not
    /// been declared, an attribute named twice, a prefix declared twice, or a binding that namespaces reserve.
    virtual HRESULT WriteStartTag(BSTR localName, BSTR namespaceURI, IXMLAttributes* attributes,
                                  IXMLNamespaces* namespaces, VARIANT_BOOL empty) noexcept = 0;
    /// Escapes the text, ends it at a zero unit and drops the characters that XML cannot hold.
    virtual HRESULT WriteText(BSTR text) noexcept = 0;
    virtual HRESULT WriteCDATA(BSTR text) noexcept = 0;
    /// E_UNEXPECTED when no element is open.
    virtual HRESULT WriteEndTag() noexcept = 0;
    virtual HRESULT WriteBoolean(VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT WriteByte(BYTE value) noexcept = 0;
    virtual HRESULT WriteShort(SHORT value) noexcept = 0;
    virtual HRESULT WriteInteger(LONG value) noexcept = 0;
    virtual HRESULT WriteFloat(float value) noexcept = 0;
    virtual HRESULT WriteDouble(double value) noexcept = 0;
    virtual HRESULT WriteDate(DATE value) noexcept = 0;
    /// Base64 in lines of 76 characters.
    virtual HRESULT WriteBinary(SAFEARRAY** bytes) noexcept = 0;
    /// Nothing for VT_EMPTY and VT_NULL; E_INVALIDARG for a type that has no method of its own.
    virtual HRESULT WriteVariant(const VARIANT* value) noexcept = 0;
    /// Not escaped.
    virtual HRESULT WriteRaw(BSTR xml) noexcept = 0;
    virtual HRESULT WriteXMLDeclaration() noexcept = 0;
    /// CR LF.
    virtual HRESULT WriteNewLine() noexcept = 0;
    virtual HRESULT WriteTab() noexcept = 0;
    /// The earliest declaration of the URI that is still in force; else E_INVALIDARG.
    virtual HRESULT LookupPrefix(BSTR namespaceURI, BSTR* prefix) noexcept = 0;
};

struct IXMLWriter2 : Extends<IXMLWriter, "{034900A2-4DB4-4074-8A7B-3A0885B844A2}"_guid> {
    virtual HRESULT get_Stream(IStream** stream) noexcept = 0;
    virtual HRESULT WriteInt64(LONGLONG value) noexcept = 0;
};

struct IXMLWriter3 : Extends<IXMLWriter2, "{22C8D005-6224-4ADF-A4C9-2364A33ADC57}"_guid> {
    /// Whether CR LF and CR in escaped text become LF. False at first.
    virtual HRESULT get_NormalizeLineBreaks(VARIANT_BOOL* normalize) noexcept = 0;
    virtual HRESULT put_NormalizeLineBreaks(VARIANT_BOOL normalize) noexcept = 0;
    virtual HRESULT WriteUInt16(USHORT value) noexcept = 0;
    virtual HRESULT WriteUInt32(ULONG value) noexcept = 0;
};

/// `XMLReader`: a cursor on the elements of a document in memory. Without a current element, and for a move that is
/// not possible, the answer is E_UNEXPECTED.
struct IXMLReader : Extends<IUnknown, "{D405F844-8057-4DF4-B2DA-DF25DEDEBF4C}"_guid> {
    /// Parses a stream from its position and stands on the document element. E_FAIL, with error information, for a
    /// document that is ill-formed, has a DOCTYPE, nests deeper than 256 or has a tag with over 4,096 attributes.
    virtual HRESULT ReadFrom(IUnknown* source) noexcept = 0;
    virtual HRESULT get_LocalName(BSTR* localName) noexcept = 0;
    virtual HRESULT get_NamespaceURI(BSTR* namespaceURI) noexcept = 0;
    virtual HRESULT get_Prefix(BSTR* prefix) noexcept = 0;
    /// The element's own declarations. They also appear among its attributes.
    virtual HRESULT get_Namespaces(IXMLNamespaces** namespaces) noexcept = 0;
    virtual HRESULT get_Attributes(IXMLAttributes** attributes) noexcept = 0;
    /// The text of the element and of all that it contains.
    virtual HRESULT ReadText(BSTR* text) noexcept = 0;
    /// Both answer S_OK for yes and S_FALSE for no; the out-argument is optional.
    virtual HRESULT HasElementChildren(VARIANT_BOOL* has) noexcept = 0;
    virtual HRESULT IsLastChild(VARIANT_BOOL* isLast) noexcept = 0;
    /// To the next sibling, to the first child, and to the parent.
    virtual HRESULT NextElement() noexcept = 0;
    virtual HRESULT OpenElement() noexcept = 0;
    virtual HRESULT CloseElement() noexcept = 0;
    /// E_INVALIDARG for a prefix that is not bound. The default namespace has the empty prefix.
    virtual HRESULT LookupNamespaceURI(BSTR prefix, BSTR* namespaceURI) noexcept = 0;
    virtual HRESULT ReadBoolean(VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT ReadByte(BYTE* value) noexcept = 0;
    virtual HRESULT ReadShort(SHORT* value) noexcept = 0;
    virtual HRESULT ReadInteger(LONG* value) noexcept = 0;
    virtual HRESULT ReadFloat(float* value) noexcept = 0;
    virtual HRESULT ReadDouble(double* value) noexcept = 0;
    virtual HRESULT ReadDate(DATE* value) noexcept = 0;
    virtual HRESULT ReadBinary(SAFEARRAY** bytes) noexcept = 0;
    /// Typed by `xsi:type` (E_FAIL for an unknown one). Without it: VT_NULL when nil, else the text or VT_EMPTY.
    virtual HRESULT ReadVariant(VARIANT* value) noexcept = 0;
    /// The element's markup, with the declarations of outer elements that it needs.
    virtual HRESULT ReadXML(BSTR* xml) noexcept = 0;
};

struct IXMLReader2 : Extends<IXMLReader, "{93C1AC3B-4520-450D-B005-95FD01B50C4A}"_guid> {
    virtual HRESULT ReadInt64(LONGLONG* value) noexcept = 0;
};

struct IXMLReader3 : Extends<IXMLReader2, "{1B8A0010-70D1-4461-8F53-230FE5DC42ED}"_guid> {
    virtual HRESULT ReadUInt16(USHORT* value) noexcept = 0;
    virtual HRESULT ReadUInt32(ULONG* value) noexcept = 0;
};

struct IXMLReaderImpl : Extends<IUnknown, "{0F3B5551-DED9-4663-AC86-325B34CA8C28}"_guid> {
    /// Shares the document of another `XMLReader`. E_INVALIDARG for null and for any other object.
    virtual HRESULT InitFromDocument(IUnknown* document) noexcept = 0;
    /// As `ReadFrom`. The encoding that the text declares does not count.
    virtual HRESULT LoadXML(BSTR xml) noexcept = 0;
};

/// `XMLTextReader`: reads a file forward only, in constant memory. After ill-formed input every move answers
/// E_INVALIDARG with error information. The only other files that a document can pull in are those beside it.
struct IXMLTextReader : Extends<IUnknown, "{82C90D5E-5F81-45A0-8B33-098E507F8FB1}"_guid> {
    /// Stands on the document element. E_INVALIDARG when there is no such file.
    virtual HRESULT ReadFrom(BSTR path) noexcept = 0;
    /// Both stay on the current element when it matches, and answer E_INVALIDARG at the end of the file.
    virtual HRESULT AdvanceToElement(BSTR localName, BSTR namespaceURI) noexcept = 0;
    virtual HRESULT AdvanceToElementWithoutNamespace(BSTR localName) noexcept = 0;
    /// The markup of the current element, which declares every namespace in scope. Moves to its end.
    virtual HRESULT ReadElement(BSTR* xml) noexcept = 0;
    virtual HRESULT SkipToEndElement() noexcept = 0;
    /// Moves to the next start tag. False and S_FALSE at the end of the file.
    virtual HRESULT Read(VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT get_EOF(VARIANT_BOOL* atEnd) noexcept = 0;
    virtual HRESULT get_LocalName(BSTR* localName) noexcept = 0;
    virtual HRESULT get_NamespaceURI(BSTR* namespaceURI) noexcept = 0;
    virtual HRESULT get_Prefix(BSTR* prefix) noexcept = 0;
    /// All declarations in scope.
    virtual HRESULT get_Namespaces(IXMLNamespaces** namespaces) noexcept = 0;
    virtual HRESULT get_Attributes(IXMLAttributes** attributes) noexcept = 0;
    virtual HRESULT LookupNamespaceURI(BSTR prefix, BSTR* namespaceURI) noexcept = 0;
    /// Moves to the end of the current element. With children, the text is that of the last one to start.
    virtual HRESULT ReadText(BSTR* text) noexcept = 0;
    virtual HRESULT ReadBoolean(VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT ReadByte(BYTE* value) noexcept = 0;
    virtual HRESULT ReadShort(SHORT* value) noexcept = 0;
    virtual HRESULT ReadInteger(LONG* value) noexcept = 0;
    virtual HRESULT ReadUInt16(USHORT* value) noexcept = 0;
    virtual HRESULT ReadUInt32(ULONG* value) noexcept = 0;
    virtual HRESULT ReadFloat(float* value) noexcept = 0;
    virtual HRESULT ReadDouble(double* value) noexcept = 0;
    virtual HRESULT ReadDate(DATE* value) noexcept = 0;
    virtual HRESULT ReadBinary(SAFEARRAY** bytes) noexcept = 0;
    /// As `IXMLReader::ReadVariant`, but an empty text stays a text and there is no 64-bit type.
    virtual HRESULT ReadVariant(VARIANT* value) noexcept = 0;
};

/// `XMLStream`: UTF-8 text in memory; it is also an `IStream`. A load replaces the content and rewinds, except that an
/// empty text answers S_FALSE and changes nothing.
struct IXMLStream : Extends<IUnknown, "{498A5F91-65D1-4A25-AD2B-462E7DF8B358}"_guid> {
    virtual HRESULT LoadFromString(BSTR xml) noexcept = 0;
    /// Both convert what begins with the UTF-16 little-endian mark. E_INVALIDARG for a file that cannot be read, and
    /// E_FAIL for an empty one.
    virtual HRESULT LoadFromFile(BSTR path) noexcept = 0;
    virtual HRESULT LoadFromBytes(SAFEARRAY** bytes) noexcept = 0;
    virtual HRESULT SaveToString(BSTR* xml) noexcept = 0;
    virtual HRESULT SaveToFile(BSTR path) noexcept = 0;
    virtual HRESULT SaveToBytes(SAFEARRAY** bytes) noexcept = 0;
    /// Rewinds.
    virtual HRESULT Reset() noexcept = 0;
};

struct IXMLStreamImpl : Extends<IUnknown, "{1F591456-3F93-49E2-9E6E-F006D9C90E99}"_guid> {
    virtual HRESULT LoadFromWideString(const char16_t* xml) noexcept = 0;
    virtual HRESULT LoadFromUTF8String(const char* xml) noexcept = 0;
};

/// `XMLTypeMapper`, one for each thread: the text forms of values, and the classes of XML types. The texts do not
/// depend on any locale. Integers fail with DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW, the others with E_INVALIDARG.
struct IXMLTypeMapper : Extends<IUnknown, "{A9A5DE92-E3C9-4940-B0F4-6D93CDF2602B}"_guid> {
    /// E_XML_UNKNOWN_TYPE, with error information and a line in the host's log.
    virtual HRESULT CreateObjectFromType(BSTR namespaceURI, BSTR typeName, IUnknown** object) noexcept = 0;
    virtual HRESULT StringToInteger(BSTR text, LONG* value) noexcept = 0;
    /// True for "true" and "1", false for any other text.
    virtual HRESULT StringToBoolean(BSTR text, VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT StringToShort(BSTR text, SHORT* value) noexcept = 0;
    virtual HRESULT StringToByte(BSTR text, BYTE* value) noexcept = 0;
    virtual HRESULT StringToFloat(BSTR text, float* value) noexcept = 0;
    virtual HRESULT StringToDouble(BSTR text, double* value) noexcept = 0;
    /// Needs a date and a time. A zone after them is ignored.
    virtual HRESULT StringToDate(BSTR text, DATE* value) noexcept = 0;
    /// Skips whatever is not of the base64 alphabet.
    virtual HRESULT StringToBinary(BSTR text, SAFEARRAY** bytes) noexcept = 0;
    virtual HRESULT IntegerToString(LONG value, BSTR* text) noexcept = 0;
    virtual HRESULT BooleanToString(VARIANT_BOOL value, BSTR* text) noexcept = 0;
    virtual HRESULT ShortToString(SHORT value, BSTR* text) noexcept = 0;
    virtual HRESULT ByteToString(BYTE value, BSTR* text) noexcept = 0;
    /// 7 and 17 significant digits, or "NaN", "INF" and "-INF".
    virtual HRESULT FloatToString(float value, BSTR* text) noexcept = 0;
    virtual HRESULT DoubleToString(double value, BSTR* text) noexcept = 0;
    virtual HRESULT DateToString(DATE value, BSTR* text) noexcept = 0;
    virtual HRESULT BinaryToString(SAFEARRAY** bytes, BSTR* text) noexcept = 0;
};

struct IXMLTypeMapper2 : Extends<IXMLTypeMapper, "{39FDB45D-2B8E-4E07-A24C-55D722BC4BAC}"_guid> {
    virtual HRESULT Int64ToString(LONGLONG value, BSTR* text) noexcept = 0;
    virtual HRESULT StringToInt64(BSTR text, LONGLONG* value) noexcept = 0;
};

struct IXMLTypeMapper3 : Extends<IXMLTypeMapper2, "{551C10E7-AE94-4FDF-8D24-4B55F674C8FA}"_guid> {
    virtual HRESULT StringToUInt16(BSTR text, USHORT* value) noexcept = 0;
    virtual HRESULT StringToUInt32(BSTR text, ULONG* value) noexcept = 0;
    virtual HRESULT UInt16ToString(USHORT value, BSTR* text) noexcept = 0;
    virtual HRESULT UInt32ToString(ULONG value, BSTR* text) noexcept = 0;
};

/// Repeats `IXMLTypeMapper` between methods of its own.
struct IXMLTypeMapperImpl : Extends<IUnknown, "{65F683F5-9D6F-4AE6-A597-3CF1247CBD2F}"_guid> {
    virtual HRESULT BinaryToBase64(SAFEARRAY** bytes, VARIANT_BOOL lineBreaks, BSTR* text) noexcept = 0;
    virtual HRESULT CreateObjectFromType(BSTR namespaceURI, BSTR typeName, IUnknown** object) noexcept = 0;
    virtual HRESULT StringToInteger(BSTR text, LONG* value) noexcept = 0;
    virtual HRESULT StringToBoolean(BSTR text, VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT StringToShort(BSTR text, SHORT* value) noexcept = 0;
    virtual HRESULT StringToByte(BSTR text, BYTE* value) noexcept = 0;
    virtual HRESULT StringToFloat(BSTR text, float* value) noexcept = 0;
    virtual HRESULT StringToDouble(BSTR text, double* value) noexcept = 0;
    virtual HRESULT StringToDate(BSTR text, DATE* value) noexcept = 0;
    virtual HRESULT StringToBinary(BSTR text, SAFEARRAY** bytes) noexcept = 0;
    virtual HRESULT IntegerToString(LONG value, BSTR* text) noexcept = 0;
    virtual HRESULT BooleanToString(VARIANT_BOOL value, BSTR* text) noexcept = 0;
    virtual HRESULT ShortToString(SHORT value, BSTR* text) noexcept = 0;
    virtual HRESULT ByteToString(BYTE value, BSTR* text) noexcept = 0;
    virtual HRESULT FloatToString(float value, BSTR* text) noexcept = 0;
    virtual HRESULT DoubleToString(double value, BSTR* text) noexcept = 0;
    virtual HRESULT DateToString(DATE value, BSTR* text) noexcept = 0;
    virtual HRESULT BinaryToString(SAFEARRAY** bytes, BSTR* text) noexcept = 0;
    /// `format` is a printf format for one double (else E_INVALIDARG); the zeros that end the fraction are trimmed.
    /// Null stands for the form of `DoubleToString`.
    virtual HRESULT FormatDouble(double value, const char16_t* format, BSTR* text) noexcept = 0;
    /// An unknown type leaves neither error information nor a line in the log.
    virtual HRESULT CreateObjectFromTypeQuiet(BSTR namespaceURI, BSTR typeName, IUnknown** object) noexcept = 0;
};

/// The members of one object, on their way to or from XML. A getter takes its own type or converts a text; it answers
/// E_FAIL for any other value and E_INVALIDARG for an index outside the list. An empty name answers E_INVALIDARG.
struct IXMLSerializeData : Extends<IUnknown, "{5BB4A18D-43BC-41C5-987A-2206FD15488F}"_guid> {
    virtual HRESULT get_TypeName(BSTR* name) noexcept = 0;
    virtual HRESULT get_TypeNamespaceURI(BSTR* namespaceURI) noexcept = 0;
    virtual HRESULT put_TypeName(BSTR name) noexcept = 0;
    virtual HRESULT put_TypeNamespaceURI(BSTR namespaceURI) noexcept = 0;
    /// The properties of the document, or null.
    virtual HRESULT get_Properties(IPropertySet** properties) noexcept = 0;
    virtual HRESULT putref_Properties(IPropertySet* properties) noexcept = 0;
    /// The first member of the name; -1 and S_FALSE when there is none. Case counts.
    virtual HRESULT Find(BSTR name, LONG* index) noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    /// Null for a nil member.
    virtual HRESULT GetString(LONG index, BSTR* value) noexcept = 0;
    virtual HRESULT GetBoolean(LONG index, VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT GetByte(LONG index, BYTE* value) noexcept = 0;
    virtual HRESULT GetShort(LONG index, SHORT* value) noexcept = 0;
    virtual HRESULT GetInteger(LONG index, LONG* value) noexcept = 0;
    virtual HRESULT GetFloat(LONG index, float* value) noexcept = 0;
    virtual HRESULT GetDouble(LONG index, double* value) noexcept = 0;
    virtual HRESULT GetDate(LONG index, DATE* value) noexcept = 0;
    /// Null for a nil member. The type serves a SOAP message for a member that states none.
    virtual HRESULT GetObject(LONG index, BSTR namespaceURI, BSTR typeName, IUnknown** value) noexcept = 0;
    virtual HRESULT GetBinary(LONG index, SAFEARRAY** value) noexcept = 0;
    virtual HRESULT GetVariant(LONG index, VARIANT* value) noexcept = 0;
    /// E_INVALIDARG for a null value.
    virtual HRESULT AddString(BSTR name, BSTR value) noexcept = 0;
    virtual HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT AddByte(BSTR name, BYTE value) noexcept = 0;
    virtual HRESULT AddShort(BSTR name, SHORT value) noexcept = 0;
    virtual HRESULT AddInteger(BSTR name, LONG value) noexcept = 0;
    virtual HRESULT AddFloat(BSTR name, float value) noexcept = 0;
    virtual HRESULT AddDouble(BSTR name, double value) noexcept = 0;
    virtual HRESULT AddDate(BSTR name, DATE value) noexcept = 0;
    /// Null is written as nil. E_INVALIDARG for an object without `IXMLSerialize`.
    virtual HRESULT AddObject(BSTR name, IUnknown* value) noexcept = 0;
    virtual HRESULT AddBinary(BSTR name, SAFEARRAY** value) noexcept = 0;
    /// The member is written with its type, and so comes back as that type and not as a text.
    virtual HRESULT AddVariant(BSTR name, const VARIANT* value) noexcept = 0;
    virtual HRESULT SetFlag(BSTR name, VARIANT_BOOL value) noexcept = 0;
    /// False for a name that was never set.
    virtual HRESULT GetFlag(BSTR name, VARIANT_BOOL* value) noexcept = 0;
};

struct IXMLSerializeData2 : Extends<IXMLSerializeData, "{E9A0F087-F1F7-455B-9489-FF34E16B9CC7}"_guid> {
    virtual HRESULT AddInt64(BSTR name, LONGLONG value) noexcept = 0;
    virtual HRESULT GetInt64(LONG index, LONGLONG* value) noexcept = 0;
};

struct IXMLSerializeData3 : Extends<IXMLSerializeData2, "{40E0BBE2-974C-4AC1-B874-7740E355DEAD}"_guid> {
    virtual HRESULT GetUInt16(LONG index, USHORT* value) noexcept = 0;
    virtual HRESULT GetUInt32(LONG index, ULONG* value) noexcept = 0;
    virtual HRESULT AddUInt16(BSTR name, USHORT value) noexcept = 0;
    virtual HRESULT AddUInt32(BSTR name, ULONG value) noexcept = 0;
};

/// Answered by an object that has an XML form.
struct IXMLSerialize : Extends<IUnknown, "{C8545045-6615-48E3-AF27-52A0E5FC35E2}"_guid> {
    virtual HRESULT Serialize(IXMLSerializeData* data) noexcept = 0;
    virtual HRESULT Deserialize(IXMLSerializeData* data) noexcept = 0;
};

/// Answered by an object that writes and reads its whole element itself. It counts for the top-level object only.
struct IXMLObjectElement : Extends<IUnknown, "{77D57DDA-E1E3-459A-91D1-192126BC344A}"_guid> {
    virtual HRESULT WriteXML(IXMLWriter* writer, IPropertySet* properties, IXMLFlags* flags, BSTR elementName,
                             BSTR elementNamespaceURI) noexcept = 0;
    virtual HRESULT ReadXML(IXMLReader* reader, IPropertySet* properties, IXMLFlags* flags) noexcept = 0;
};

/// Answered by an object that older documents cannot hold. It is left out of them.
struct IXMLVersionSupport : Extends<IUnknown, "{72CA65B9-13DE-48B7-8443-717B69B72A99}"_guid> {
    virtual HRESULT get_MinNamespaceSupported(BSTR* namespaceURI) noexcept = 0;
};

struct IXMLPreviousVersionSupport : Extends<IUnknown, "{9D69B85B-7F78-40E3-887B-0C858D3049BB}"_guid> {
    /// What to write in place of a member that is too new; null for nothing.
    virtual HRESULT GetPreviousVersionObject(BSTR documentNamespaceURI, IUnknown** replacement) noexcept = 0;
};

/// `XMLSerializer`: an object as one element. Properties and flags are optional; the property "DocumentNamespace"
/// asks for an older form.
struct IXMLSerializer : Extends<IUnknown, "{DEA199D0-371C-4955-844C-B67705E1EDB2}"_guid> {
    /// Without a name the element has that of the type. E_INVALIDARG for an object that has no XML form; E_FAIL for a
    /// cycle while references are off.
    virtual HRESULT WriteObject(IXMLWriter* writer, IPropertySet* properties, IXMLFlags* flags, BSTR elementName,
                                BSTR elementNamespaceURI, IUnknown* object) noexcept = 0;
    /// Reads the reader's current element. Null for a nil element; E_FAIL for one without a type.
    virtual HRESULT ReadObject(IXMLReader* reader, IPropertySet* properties, IXMLFlags* flags,
                               IUnknown** object) noexcept = 0;
    virtual HRESULT LoadFromString(BSTR xml, IPropertySet* properties, IXMLFlags* flags,
                                   IUnknown** object) noexcept = 0;
    virtual HRESULT SaveToString(IUnknown* object, IPropertySet* properties, IXMLFlags* flags, BSTR* xml) noexcept = 0;
    /// The type serves for an element that states none.
    virtual HRESULT ReadObjectOfType(IXMLReader* reader, IPropertySet* properties, IXMLFlags* flags,
                                     BSTR typeNamespaceURI, BSTR typeName, IUnknown** object) noexcept = 0;
};

struct IXMLSerializerImpl : Extends<IUnknown, "{3125C02D-182F-444D-A921-5A5BB5DAF2B8}"_guid> {
    virtual HRESULT LoadFromWideString(const char16_t* xml, IPropertySet* properties, IXMLFlags* flags,
                                       IUnknown** object) noexcept = 0;
    virtual HRESULT LoadFromNarrowString(const char* xml, IPropertySet* properties, IXMLFlags* flags,
                                         IUnknown** object) noexcept = 0;
    /// From now on, and across documents, a member object is written once and then referred to by its id.
    virtual HRESULT UseObjectReferences() noexcept = 0;
};

/// `XMLSerializerAlt`: reads an object in the SOAP encoding.
struct IXMLSerializerAlt : Extends<IUnknown, "{4DEB2C9D-2162-4443-908E-25B6CB7FB6DF}"_guid> {
    /// The type serves for an element that states none.
    virtual HRESULT LoadFromString(BSTR xml, BSTR typeName, BSTR typeNamespaceURI, IUnknown** object) noexcept = 0;
};

/// `XMLPersistedObject`: carries an object that has only a stream form through XML.
struct IXMLPersistedObject : Extends<IUnknown, "{E2015546-27B9-4AC4-BB8B-64B429513D44}"_guid> {
    /// E_FAIL while there is none.
    virtual HRESULT get_Object(IUnknown** object) noexcept = 0;
    /// E_INVALIDARG for an object that cannot be stored.
    virtual HRESULT putref_Object(IUnknown* object) noexcept = 0;
};

/// `XmlNamespaceUtils`: the document version that the namespace of a SOAP message stands for.
struct IXmlNamespaceUtils : Extends<IUnknown, "{05DDDE37-8462-49DD-A988-D4F58220DA60}"_guid> {
    virtual HRESULT AssignRequestNamespaceToResponse(ISystemMessage* request, ISystemMessage* response) noexcept = 0;
    virtual HRESULT SetStreamVersionWithMsgNamespace(ISystemMessage* message, IStream* stream) noexcept = 0;
};

/// A sink for messages. Levels are 1 Error, 2 Warning, 3 Normal, 4 Detailed and 5 Debug.
struct ILog : Extends<IUnknown, "{6F39C621-470B-4E6D-9033-A8598E286CAB}"_guid> {
    virtual HRESULT AddMessage(LONG level, LONG code, BSTR message) noexcept = 0;
    virtual HRESULT IsLogging(LONG level, VARIANT_BOOL* isLogging) noexcept = 0;
};

struct ILog2 : Extends<ILog, "{44F1FE1D-CCC4-4A5F-977A-233C25A45625}"_guid> {
    /// An `elapsed` of -1 is not written.
    virtual HRESULT AddMessageEx(LONG level, BSTR method, LONG code, double elapsed, BSTR message) noexcept = 0;
};

/// A host offers its log by giving the `EnvironmentManager` an object under this interface's identifier.
struct IHostLog : Extends<IUnknown, "{32D4C328-E473-4615-922C-63C108F55E60}"_guid> {
    virtual HRESULT GetSink(ILog** sink) noexcept = 0;
};

/// `XMLFileLog`: an `ILog2` for any number of threads. A message that cannot be written is lost without a failure.
struct IXMLFileLog : Extends<IUnknown, "{0611F1CC-74D2-4AA7-8E13-DA322FDBE873}"_guid> {
    /// Messages up to `level` are appended to NAME.dat, which NAME.xml makes a document. The file is emptied when it
    /// has passed the limit. E_INVALIDARG for a name with a separator, a double quote, a zero unit or a character that
    /// XML cannot hold; E_FAIL for a failed opening.
    virtual HRESULT Init(LONG limitInMegabytes, LONG level, BSTR folder, BSTR name) noexcept = 0;
};

}  // namespace vemo
