// JSON documents, their reader and writer, the JSON form of value objects, and the AMF3 writer.
// docs/formats.md describes the texts and bytes.
#pragma once

#include "vemo/module.h"
#include "vemo/platform/automation.h"
#include "vemo/platform/stream.h"

namespace vemo {

struct IJSONArray;
struct IPropertySet;
struct IStringArray;

enum vemoJSONTokenType : LONG {
    vemoJSONNoToken = -1,
    vemoJSONString = 1,  ///< A property name too.
    vemoJSONNumber = 2,
    vemoJSONBoolean = 3,
    vemoJSONNull = 4,
    vemoJSONStartOfObject = 5,
    vemoJSONEndOfObject = 6,
    vemoJSONStartOfArray = 7,
    vemoJSONEndOfArray = 8,
};

/// A pull parser. It always stands on one token; the typed reads take that token's value and move on, answering what
/// `Read` answers. Malformed text is E_UNEXPECTED with error information; a token of the wrong type is a bare
/// E_UNEXPECTED.
struct IJSONReader : Extends<IUnknown, "{48105A80-E0DC-4D69-BB61-3DF74CAFA52C}"_guid> {
    /// UTF-8 or UTF-16LE from the stream's position on, a chunk at a time. Reads the first token, if there is one.
    virtual HRESULT ReadFromStream(IStream* stream) noexcept = 0;
    /// Reads the first token; S_FALSE when there is none.
    virtual HRESULT ReadFromString(BSTR text) noexcept = 0;
    virtual HRESULT get_Stream(IStream** stream) noexcept = 0;
    /// S_FALSE at the end of the input, once, and also when containers are still open.
    virtual HRESULT Read() noexcept = 0;
    /// A `vemoJSONTokenType`.
    virtual HRESULT get_TokenType(LONG* type) noexcept = 0;
    virtual HRESULT IsStartOfObject(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsEndOfObject(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsStartOfArray(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsEndOfArray(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsString(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsNumber(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsBoolean(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsNull(VARIANT_BOOL* is) noexcept = 0;
    /// Null is VT_EMPTY; an integer is the first of VT_I4, VT_I8, VT_UI8 and VT_R8 that holds it.
    virtual HRESULT ReadValue(VARIANT* value) noexcept = 0;
    virtual HRESULT ReadPropertyName(BSTR* name) noexcept = 0;
    /// Any scalar as text. An empty string comes as null.
    virtual HRESULT ReadString(BSTR* value) noexcept = 0;
    /// Truncates; DISP_E_OVERFLOW, without moving on, for a number that does not fit.
    virtual HRESULT ReadLong(LONG* value) noexcept = 0;
    virtual HRESULT ReadDouble(double* value) noexcept = 0;
    virtual HRESULT ReadBoolean(VARIANT_BOOL* value) noexcept = 0;
    /// From milliseconds since 1970, or from an XML date-time text.
    virtual HRESULT ReadDate(DATE* value) noexcept = 0;
    /// Stops on the value of the next property of that name, in any case, or else behind the object.
    virtual HRESULT MoveToProperty(BSTR name, VARIANT_BOOL* found) noexcept = 0;
    /// The same for any of several names; `index` is the name's place in the list, or -1.
    virtual HRESULT ReadToEndOfObject(IStringArray* names, LONG* index) noexcept = 0;
    virtual HRESULT SkipObject() noexcept = 0;
    virtual HRESULT SkipArray() noexcept = 0;
    /// Parses `text` into a new `JSONObject` or `JSONArray`. This reader is not used.
    virtual HRESULT ReadSerializedObject(BSTR text, IUnknown** object) noexcept = 0;
    /// Bookmarks answer E_FAIL while more input may come from the stream.
    virtual HRESULT SetBookmark(BSTR name) noexcept = 0;
    virtual HRESULT GoToBookmark(BSTR name) noexcept = 0;
    virtual HRESULT RemoveBookmark(BSTR name) noexcept = 0;
    virtual HRESULT ClearBookmarks() noexcept = 0;
};

struct IJSONReader2 : Extends<IJSONReader, "{2C573605-C449-47E3-A483-F441192840FA}"_guid> {
    /// For a VT_R8 the optional `decimals` gets the length of the fraction with its point (3 for 1.25), or -1.
    virtual HRESULT ReadValueEx(VARIANT* value, LONG* decimals) noexcept = 0;
};

/// The `Ex` reads move on only when `advance` is not zero.
struct IJSONReader3 : Extends<IJSONReader2, "{14DFF1E9-0100-4AB9-9E4C-AA1DFAFD6774}"_guid> {
    virtual HRESULT ReadInt64(LONGLONG* value) noexcept = 0;
    virtual HRESULT ReadUInt64(ULONGLONG* value) noexcept = 0;
    /// These two also answer S_FALSE for "no". A floating-point number is one with a point.
    virtual HRESULT IsInPropertyName(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT IsFloatingPoint(VARIANT_BOOL* is) noexcept = 0;
    virtual HRESULT ReadPropertyNameEx(VARIANT_BOOL advance, BSTR* name) noexcept = 0;
    virtual HRESULT ReadStringEx(VARIANT_BOOL advance, BSTR* value) noexcept = 0;
    virtual HRESULT ReadLongEx(VARIANT_BOOL advance, LONG* value) noexcept = 0;
    virtual HRESULT ReadDoubleEx(VARIANT_BOOL advance, double* value) noexcept = 0;
    virtual HRESULT ReadBooleanEx(VARIANT_BOOL advance, VARIANT_BOOL* value) noexcept = 0;
    virtual HRESULT ReadDateEx(VARIANT_BOOL advance, DATE* value) noexcept = 0;
    virtual HRESULT ReadInt64Ex(VARIANT_BOOL advance, LONGLONG* value) noexcept = 0;
    virtual HRESULT ReadUInt64Ex(VARIANT_BOOL advance, ULONGLONG* value) noexcept = 0;
    virtual HRESULT SkipToEndOfObject(VARIANT_BOOL advance) noexcept = 0;
    virtual HRESULT SkipToEndOfArray(VARIANT_BOOL advance) noexcept = 0;
};

struct IJSONReader4 : Extends<IJSONReader3, "{8A2E528B-7F0D-4816-BA1E-59F9BD059FE6}"_guid> {
    /// With VARIANT_TRUE, `ReadValue` hands out a nested object or array as its text; 0 turns that off.
    virtual HRESULT put_NestedValueAsText(VARIANT_BOOL asText) noexcept = 0;
};

/// Writes UTF-8 JSON to a stream. Named writes belong in objects and `...Value` writes in arrays; one that is out of
/// place, or has an empty name, answers E_INVALIDARG and writes nothing. Without a stream: E_UNEXPECTED.
struct IJSONWriter : Extends<IUnknown, "{408CD30C-B7A6-4793-A07C-4181035C66E7}"_guid> {
    virtual HRESULT putref_OutputStream(IStream* stream) noexcept = 0;
    /// Writes to memory from now on; `GetOutputBuffer` copies those bytes, and gives null for a caller's stream.
    virtual HRESULT CreateMemoryStream() noexcept = 0;
    virtual HRESULT GetOutputBuffer(SAFEARRAY** bytes) noexcept = 0;
    virtual HRESULT get_OutputStream(IStream** stream) noexcept = 0;
    virtual HRESULT put_WriteFormatted(VARIANT_BOOL formatted) noexcept = 0;
    virtual HRESULT put_IndentLevel(LONG spaces) noexcept = 0;
    /// A start has a name inside an object and null elsewhere; otherwise, and for a stray end, E_UNEXPECTED.
    virtual HRESULT StartObject(BSTR name) noexcept = 0;
    virtual HRESULT EndObject() noexcept = 0;
    virtual HRESULT StartArray(BSTR name) noexcept = 0;
    virtual HRESULT EndArray() noexcept = 0;
    virtual HRESULT WriteVariant(BSTR name, VARIANT value) noexcept = 0;
    virtual HRESULT WriteString(BSTR name, BSTR value) noexcept = 0;
    virtual HRESULT WriteBoolean(BSTR name, VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT WriteByte(BSTR name, BYTE value) noexcept = 0;
    virtual HRESULT WriteShort(BSTR name, SHORT value) noexcept = 0;
    virtual HRESULT WriteLong(BSTR name, LONG value) noexcept = 0;
    /// NaN is written as a string, an infinity as the largest double.
    virtual HRESULT WriteFloat(BSTR name, float value) noexcept = 0;
    virtual HRESULT WriteDouble(BSTR name, double value) noexcept = 0;
    /// As an XML date-time text, or as milliseconds since 1970.
    virtual HRESULT WriteDate(BSTR name, DATE value, VARIANT_BOOL asText) noexcept = 0;
    /// As base64.
    virtual HRESULT WriteByteArray(BSTR name, SAFEARRAY* bytes) noexcept = 0;
    virtual HRESULT WriteNull(BSTR name) noexcept = 0;
    virtual HRESULT WriteVariantValue(VARIANT value) noexcept = 0;
    virtual HRESULT WriteStringValue(BSTR value) noexcept = 0;
    virtual HRESULT WriteBooleanValue(VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT WriteByteValue(BYTE value) noexcept = 0;
    virtual HRESULT WriteShortValue(SHORT value) noexcept = 0;
    virtual HRESULT WriteLongValue(LONG value) noexcept = 0;
    virtual HRESULT WriteFloatValue(float value) noexcept = 0;
    virtual HRESULT WriteDoubleValue(double value) noexcept = 0;
    virtual HRESULT WriteDateValue(DATE value, VARIANT_BOOL asText) noexcept = 0;
    virtual HRESULT WriteByteArrayValue(SAFEARRAY* bytes) noexcept = 0;
    virtual HRESULT WriteNullValue() noexcept = 0;
    /// Back to the top level, unformatted, with an indent of two. The output stays.
    virtual HRESULT Reset() noexcept = 0;
};

struct IJSONWriter2 : Extends<IJSONWriter, "{677FCBB1-C272-4616-B476-2CA3DCE8D292}"_guid> {
    /// Raw texts are not checked.
    virtual HRESULT WriteRawValue(BSTR name, const char16_t* text) noexcept = 0;
    virtual HRESULT WriteRawElement(const char16_t* text) noexcept = 0;
    /// At most 0 to 16 decimals; any other count writes the plain double.
    virtual HRESULT WriteDoubleWithPrecisionValue(double value, LONG decimals) noexcept = 0;
    virtual HRESULT WriteDoubleWithPrecision(BSTR name, double value, LONG decimals) noexcept = 0;
};

struct IJSONWriter3 : Extends<IJSONWriter2, "{1A92EB9A-69CB-4F17-B398-51756D5FB4F7}"_guid> {
    virtual HRESULT WriteInt64(BSTR name, LONGLONG value) noexcept = 0;
    virtual HRESULT WriteInt64Value(LONGLONG value) noexcept = 0;
    virtual HRESULT WriteUInt64(BSTR name, ULONGLONG value) noexcept = 0;
    virtual HRESULT WriteUInt64Value(ULONGLONG value) noexcept = 0;
};

struct IJSONWriter4 : Extends<IJSONWriter3, "{5D543160-39BD-4DE5-8F53-9D9E8F09A426}"_guid> {
    /// What was written to memory; E_INVALIDARG for a caller's stream.
    virtual HRESULT GetOutputString(BSTR* text) noexcept = 0;
    /// No bytes make a null member.
    virtual HRESULT WriteRawBytes(BSTR name, const BYTE* bytes, ULONG size) noexcept = 0;
};

struct IJSONWriterImpl : Extends<IUnknown, "{5920CB04-F6D1-43C4-95C5-83A0BB205E7C}"_guid> {
    /// The whole stream as the member's value. An empty one answers S_FALSE and writes nothing.
    virtual HRESULT WriteStreamValue(BSTR name, IStream* stream) noexcept = 0;
    /// Both modes escape the same characters.
    virtual HRESULT put_EscapeMode(VARIANT_BOOL escape) noexcept = 0;
    /// The text and nothing else, wherever the writer stands.
    virtual HRESULT WriteRawText(const char16_t* text) noexcept = 0;
};

struct ICPPJSONWriterOptions : Extends<IUnknown, "{80657163-A6A4-4972-918B-67027B716C1D}"_guid> {
    /// Limits doubles to 0 to 16 decimals; a larger number lifts the limit.
    virtual void put_MaxDecimals(USHORT decimals) noexcept = 0;
};

/// Named values in the order of their first addition. A typed getter answers S_OK, and says in `found` whether the
/// member exists in that form. Adding a name that is taken answers E_FAIL. Flags are on only for VARIANT_TRUE.
struct IJSONObject : Extends<IUnknown, "{EEA70515-FA6B-4DEE-AB79-D7935BF3A838}"_guid> {
    /// Replaces the members, unless the text is empty. A failure keeps what was read; 500 levels may nest.
    virtual HRESULT ParseString(BSTR json) noexcept = 0;
    virtual HRESULT ParseJSON(IJSONReader* reader) noexcept = 0;
    /// Concerns lookups only: adding always compares exactly.
    virtual HRESULT get_CaseSensitive(VARIANT_BOOL* sensitive) noexcept = 0;
    virtual HRESULT put_CaseSensitive(VARIANT_BOOL sensitive) noexcept = 0;
    virtual HRESULT MemberExists(BSTR name, VARIANT_BOOL* exists) noexcept = 0;
    /// True also for a missing member.
    virtual HRESULT IsValueNull(BSTR name, VARIANT_BOOL* isNull) noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    /// Here and below, an out-`VARIANT` must be initialised.
    virtual HRESULT GetMemberAt(LONG index, BSTR* name, VARIANT* value) noexcept = 0;
    virtual HRESULT GetValue(BSTR name, VARIANT* value, VARIANT_BOOL* found) noexcept = 0;
    /// A number counts milliseconds since 1970.
    virtual HRESULT GetValueAsDate(BSTR name, DATE* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsBoolean(BSTR name, VARIANT_BOOL* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsLong(BSTR name, LONG* value, VARIANT_BOOL* found) noexcept = 0;
    /// A null is found and leaves `value` as it was.
    virtual HRESULT GetValueAsDouble(BSTR name, double* value, VARIANT_BOOL* found) noexcept = 0;
    /// For these three `found` is optional. Nested values are shared, and take on this object's flags.
    virtual HRESULT GetValueAsString(BSTR name, BSTR* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsObject(BSTR name, IJSONObject** value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsArray(BSTR name, IJSONArray** value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT AddDate(BSTR name, DATE value) noexcept = 0;
    virtual HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT AddLong(BSTR name, LONG value) noexcept = 0;
    virtual HRESULT AddDouble(BSTR name, double value) noexcept = 0;
    virtual HRESULT AddString(BSTR name, BSTR value) noexcept = 0;
    virtual HRESULT AddNull(BSTR name) noexcept = 0;
    /// A stream stands for the JSON text in it.
    virtual HRESULT AddVariant(BSTR name, VARIANT value) noexcept = 0;
    virtual HRESULT AddJSONObject(BSTR name, IJSONObject* value) noexcept = 0;
    virtual HRESULT AddJSONArray(BSTR name, IJSONArray* value) noexcept = 0;
    virtual HRESULT CreateMemberObject(BSTR name, IJSONObject** member) noexcept = 0;
    virtual HRESULT CreateMemberArray(BSTR name, IJSONArray** member) noexcept = 0;
    virtual HRESULT ClearMemberValue(BSTR name) noexcept = 0;
    /// The optional `options` may hold "WriteFormatted", "IndentLevel" and "MaxDecimals".
    virtual HRESULT ToJSONString(IPropertySet* options, BSTR* json) noexcept = 0;
    /// E_FAIL for a document that contains itself.
    virtual HRESULT ToJSON(BSTR name, IJSONWriter* writer) noexcept = 0;
    virtual HRESULT DeleteMember(BSTR name) noexcept = 0;
    virtual HRESULT DeleteAll() noexcept = 0;
    virtual HRESULT AddDoubleWithPrecision(BSTR name, double value, LONG decimals) noexcept = 0;
};

struct IJSONObject2 : Extends<IJSONObject, "{2BBE5286-7C65-4FE4-9D51-C9F2A764DC10}"_guid> {
    virtual HRESULT AddInt64(BSTR name, LONGLONG value) noexcept = 0;
    virtual HRESULT AddUInt64(BSTR name, ULONGLONG value) noexcept = 0;
    virtual HRESULT GetValueAsInt64(BSTR name, LONGLONG* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsUInt64(BSTR name, ULONGLONG* value, VARIANT_BOOL* found) noexcept = 0;
    /// The value as any `VARTYPE`; as VT_DATE also from ISO 8601 text. A null comes as VT_NULL.
    virtual HRESULT GetValueAsDateEx(BSTR name, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept = 0;
};

struct IJSONObject3 : Extends<IJSONObject2, "{B9E8A7ED-5ACD-430F-AEA6-CCF7FB5441E5}"_guid> {
    virtual HRESULT AddFloat(BSTR name, float value) noexcept = 0;
    virtual HRESULT GetValueAsFloat(BSTR name, float* value, VARIANT_BOOL* found) noexcept = 0;
};

/// Values by index, under the rules of `IJSONObject`. For a bad index the typed getters find nothing; the other
/// methods answer E_INVALIDARG.
struct IJSONArray : Extends<IUnknown, "{4ABE3BC0-6D3C-4FBA-9C55-C9AC7C32D9B1}"_guid> {
    virtual HRESULT ParseString(BSTR json) noexcept = 0;
    virtual HRESULT ParseJSON(IJSONReader* reader) noexcept = 0;
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT GetValue(LONG index, VARIANT* value) noexcept = 0;
    virtual HRESULT IsValueNull(LONG index, VARIANT_BOOL* isNull) noexcept = 0;
    virtual HRESULT GetValueAsDate(LONG index, DATE* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsBoolean(LONG index, VARIANT_BOOL* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsLong(LONG index, LONG* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsDouble(LONG index, double* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsString(LONG index, BSTR* value, VARIANT_BOOL* found) noexcept = 0;
    /// For these two `found` is optional.
    virtual HRESULT GetValueAsObject(LONG index, IJSONObject** value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsArray(LONG index, IJSONArray** value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT AddVariant(VARIANT value) noexcept = 0;
    virtual HRESULT AddDate(DATE value) noexcept = 0;
    virtual HRESULT AddBoolean(VARIANT_BOOL value) noexcept = 0;
    virtual HRESULT AddLong(LONG value) noexcept = 0;
    virtual HRESULT AddDouble(double value) noexcept = 0;
    virtual HRESULT AddString(BSTR value) noexcept = 0;
    virtual HRESULT AddNull() noexcept = 0;
    virtual HRESULT AddJSONObject(IJSONObject* value) noexcept = 0;
    virtual HRESULT AddJSONArray(IJSONArray* value) noexcept = 0;
    virtual HRESULT CreateElementObject(IJSONObject** element) noexcept = 0;
    virtual HRESULT CreateElementArray(IJSONArray** element) noexcept = 0;
    /// The optional `options` may hold "WriteFormatted" and "IndentLevel".
    virtual HRESULT ToJSONString(IPropertySet* options, BSTR* json) noexcept = 0;
    virtual HRESULT ToJSON(BSTR name, IJSONWriter* writer) noexcept = 0;
    virtual HRESULT DeleteAt(LONG index) noexcept = 0;
    virtual HRESULT DeleteAll() noexcept = 0;
    virtual HRESULT AddDoubleWithPrecision(double value, LONG decimals) noexcept = 0;
};

struct IJSONArray2 : Extends<IJSONArray, "{71208A81-C9E0-48C9-A81A-18558CB6EA2E}"_guid> {
    virtual HRESULT AddInt64(LONGLONG value) noexcept = 0;
    virtual HRESULT AddUInt64(ULONGLONG value) noexcept = 0;
    virtual HRESULT GetValueAsInt64(LONG index, LONGLONG* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsUInt64(LONG index, ULONGLONG* value, VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT GetValueAsDateEx(LONG index, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept = 0;
};

/// The JSON form of a value object. It begins with a "type" member when the class has a type name.
struct IJSONObjectSerialize : Extends<IUnknown, "{6D7E3A0F-78EA-4859-AA1B-0D9245E9128C}"_guid> {
    virtual HRESULT ToJSON(IPropertySet* options, IJSONObject* target) noexcept = 0;
    virtual HRESULT FromJSON(IPropertySet* options, IJSONObject* source) noexcept = 0;
};

/// The JSON form of a typed array: `ToJSON` appends, `FromJSON` replaces.
struct IJSONArraySerialize : Extends<IUnknown, "{66A3C6D2-10EB-49AD-8B57-1F9D238DE55E}"_guid> {
    virtual HRESULT ToJSON(IPropertySet* options, IJSONArray* target) noexcept = 0;
    virtual HRESULT FromJSON(IPropertySet* options, IJSONArray* source) noexcept = 0;
};

/// A caller's hook, passed in the options as "Translator": it may change an object before its type is read.
struct IJSONTranslator : Extends<IUnknown, "{15FD86A5-E665-47E7-A991-8F31ABEE71ED}"_guid> {
    /// Never called.
    virtual HRESULT Reserved() noexcept = 0;
    virtual HRESULT Translate(IJSONObject* json, IPropertySet* options) noexcept = 0;
};

/// The `GetSerialized...` methods create a class by its XML type name and fill it. A missing source answers S_OK and
/// null, a type without a JSON form E_INVALIDARG; `found` is optional.
struct IJSONObjectEx : Extends<IJSONObject, "{912E9E23-2730-4194-AF50-2ED87FB62289}"_guid> {
    virtual HRESULT AddSerializedObject(IPropertySet* options, BSTR name, IJSONObjectSerialize* object) noexcept = 0;
    /// An empty name stands for this object itself.
    virtual HRESULT GetSerializedObject(IPropertySet* options, BSTR name, IUnknown** object,
                                        VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT AddSerializedArray(IPropertySet* options, BSTR name, IJSONArraySerialize* array) noexcept = 0;
    /// Elements that the type cannot take give an empty array of that type.
    virtual HRESULT GetSerializedArray(IPropertySet* options, BSTR name, BSTR typeName, IUnknown** object,
                                       VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT AddUnknown(BSTR name, IUnknown* object) noexcept = 0;
    /// Lets an add replace a member that has the same `VARTYPE`.
    virtual HRESULT put_AllowReplace(VARIANT_BOOL allow) noexcept = 0;
    virtual HRESULT get_AllowReplace(VARIANT_BOOL* allow) noexcept = 0;
    /// `ParseJSON` for an object that lies `depth` levels below the top.
    virtual HRESULT ReadFromReader(IJSONReader* reader, LONG depth) noexcept = 0;
};

/// An array's flags only travel to the values nested in it.
struct IJSONArrayEx : Extends<IJSONArray, "{99EDD4E2-2D7D-4996-BDF5-184B6420BDAC}"_guid> {
    virtual HRESULT AddSerializedObject(IPropertySet* options, IJSONObjectSerialize* object) noexcept = 0;
    virtual HRESULT GetSerializedObject(IPropertySet* options, LONG index, IUnknown** object,
                                        VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT AddSerializedArray(IPropertySet* options, IJSONArraySerialize* array) noexcept = 0;
    virtual HRESULT GetSerializedArray(IPropertySet* options, LONG index, BSTR typeName, IUnknown** object,
                                       VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT get_CaseSensitive(VARIANT_BOOL* sensitive) noexcept = 0;
    virtual HRESULT put_CaseSensitive(VARIANT_BOOL sensitive) noexcept = 0;
    /// Inserts; nothing is replaced.
    virtual HRESULT SetValueAt(LONG index, VARIANT value) noexcept = 0;
    /// An object of the given type, or of its own "type" when that is empty. No translator runs.
    virtual HRESULT GetSerializedValue(IPropertySet* options, LONG index, BSTR typeName, IUnknown** object,
                                       VARIANT_BOOL* found) noexcept = 0;
    virtual HRESULT put_AllowReplace(VARIANT_BOOL allow) noexcept = 0;
    virtual HRESULT get_AllowReplace(VARIANT_BOOL* allow) noexcept = 0;
    virtual HRESULT ReadFromReader(IJSONReader* reader, LONG depth) noexcept = 0;
};

struct IEnumJSONObject : Extends<IUnknown, "{1C1B5821-21F0-4C7A-B905-316DD419C054}"_guid> {
    virtual HRESULT Reset() noexcept = 0;
    /// S_FALSE and null after the last.
    virtual HRESULT Next(IJSONObject** object) noexcept = 0;
};

struct IJSONTraversal : Extends<IUnknown, "{4B72718D-FB6B-4439-B3C1-C73FAE6E96C4}"_guid> {
    /// A snapshot of this object and all objects nested in it, each before its own.
    virtual HRESULT GetObjectEnumerator(IEnumJSONObject** objects) noexcept = 0;
};

/// Converts objects that have no JSON form of their own. E_NOTIMPL for one that it does not know.
struct IJSONConverter : Extends<IUnknown, "{57B03B1B-B8DC-4C1B-8BD1-C6C144995CFB}"_guid> {
    virtual HRESULT ToJSONObject(IUnknown* object, LONG flags, IJSONObject* target) noexcept = 0;
    virtual HRESULT FromJSONObject(IJSONObject* source, LONG flags, IUnknown** object) noexcept = 0;
};

/// The class that `JSONConverter` hands its requests to, when a host supplies it.
inline constexpr CLSID CLSID_OutsideJSONConverter = "{AD041A31-21A7-4FB7-9309-3836A7333E6C}"_guid;

/// Writes one sequence of AMF3 values. The optional `number` receives what a later `...Reference` call needs, or -1
/// when the item took none. A call that would break the structure answers E_UNEXPECTED and writes nothing.
struct IAMFWriter : Extends<IUnknown, "{3EB8C519-D125-48D4-AEB6-608074316AD4}"_guid> {
    virtual HRESULT putref_Stream(IStream* stream) noexcept = 0;
    virtual HRESULT get_Stream(IStream** stream) noexcept = 0;
    virtual HRESULT WriteUndefined() noexcept = 0;
    virtual HRESULT WriteNull() noexcept = 0;
    virtual HRESULT WriteBoolean(VARIANT_BOOL value) noexcept = 0;
    /// Outside 0 to 0x0FFFFFFF it goes out as a double.
    virtual HRESULT WriteInteger(LONG value) noexcept = 0;
    virtual HRESULT WriteDouble(double value) noexcept = 0;
    virtual HRESULT WriteString(BSTR text, LONG* number) noexcept = 0;
    virtual HRESULT WriteStringReference(LONG number) noexcept = 0;
    virtual HRESULT WriteXMLDocument(BSTR text, LONG* number) noexcept = 0;
    virtual HRESULT WriteXMLDocumentReference(LONG number) noexcept = 0;
    virtual HRESULT WriteXML(BSTR text, LONG* number) noexcept = 0;
    virtual HRESULT WriteXMLReference(LONG number) noexcept = 0;
    virtual HRESULT WriteDate(DATE value, VARIANT_BOOL asNumber, LONG* number) noexcept = 0;
    virtual HRESULT WriteDateReference(LONG number) noexcept = 0;
    virtual HRESULT WriteByteArray(SAFEARRAY** bytes, LONG* number) noexcept = 0;
    virtual HRESULT WriteByteArrayReference(LONG number) noexcept = 0;
    virtual HRESULT WriteVariant(VARIANT* value, LONG* number) noexcept = 0;
    /// Then: pairs of a name and a value, `EndAssociativePart`, the dense elements, `EndArray`.
    virtual HRESULT StartArray(LONG denseCount, LONG* number) noexcept = 0;
    virtual HRESULT EndAssociativePart() noexcept = 0;
    virtual HRESULT EndArray() noexcept = 0;
    virtual HRESULT WriteArrayReference(LONG number) noexcept = 0;
    /// An externalizable object, at the top level or inside another. Its body is the caller's.
    virtual HRESULT StartObject(BSTR className, LONG* number) noexcept = 0;
    /// Then: the sealed values, any dynamic pairs, `EndObject`.
    virtual HRESULT StartObjectWithTraitsReference(LONG traitsNumber, LONG* number) noexcept = 0;
    /// Then: the sealed names, `EndSealedMembers`, and on as above.
    virtual HRESULT StartObjectWithTraits(BSTR className, LONG memberCount, VARIANT_BOOL dynamic, LONG* traitsNumber,
                                          LONG* number) noexcept = 0;
    virtual HRESULT EndSealedMembers() noexcept = 0;
    virtual HRESULT EndObject() noexcept = 0;
    virtual HRESULT WriteObjectReference(LONG number) noexcept = 0;
    virtual HRESULT WriteMemberName(BSTR name, LONG* number) noexcept = 0;
    virtual HRESULT WriteMemberNameReference(LONG number) noexcept = 0;
    /// The raw writes are big-endian and stand outside the structure.
    virtual HRESULT WriteRawByte(BYTE value) noexcept = 0;
    virtual HRESULT WriteRawShort(USHORT value) noexcept = 0;
    virtual HRESULT WriteRawInt(ULONG value) noexcept = 0;
    virtual HRESULT WriteRawUTF8(BSTR text) noexcept = 0;
    /// A writer on the same stream that goes on from the same state.
    virtual HRESULT Clone(IAMFWriter** clone) noexcept = 0;
};

}  // namespace vemo
