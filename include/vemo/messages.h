// The values that travel to and from servers, the description of a REST service, and the HTML sanitiser.
// docs/formats.md describes the wire forms.
#pragma once

#include <string>
#include <utility>

#include "vemo/platform/error_info.h"
#include "vemo/streams.h"

namespace vemo {

struct IJSONArray;
struct IJSONObject;
struct IPropertySet;
struct IStringArray;
struct IXMLSerializeData;

inline constexpr HRESULT E_SSL_REQUIRED = ResultCode(0x80040286);
inline constexpr HRESULT E_NOT_A_SOAP_RESPONSE = ResultCode(0x80040287);
/// HTTP status 404, and the client fault "file not found".
inline constexpr HRESULT E_HTTP_NOT_FOUND = ResultCode(0x80045304);

/// A call, its answer or its fault. `Message` travels as a SOAP 1.1 envelope, `BinaryMessage` through `IPersistStream`.
struct ISystemMessage : Extends<IUnknown, "{E4E5591D-C47E-4A2D-856E-8A1847547A97}"_guid> {
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    virtual HRESULT put_Name(BSTR name) noexcept = 0;
    virtual HRESULT get_NamespaceURI(BSTR* uri) noexcept = 0;
    /// On a `Message`, an older namespace of ours also sets the version in which object parameters are written.
    virtual HRESULT put_NamespaceURI(BSTR uri) noexcept = 0;
    /// A live list. After `ReadXML`, lists obtained earlier still show the earlier parameters.
    virtual HRESULT get_Parameters(IXMLSerializeData** parameters) noexcept = 0;
    /// E_FAIL when there are none. Only the binary form carries them.
    virtual HRESULT get_Properties(IUnknown** properties) noexcept = 0;
    virtual HRESULT putref_Properties(IUnknown* properties) noexcept = 0;
    /// 0 unless the message is a fault.
    virtual HRESULT get_FaultCode(LONG* code) noexcept = 0;
    virtual HRESULT get_FaultInfo(IErrorInfo** info) noexcept = 0;
    virtual HRESULT SetFault(LONG code, IErrorInfo* info) noexcept = 0;
    /// A fault is read with S_OK: ask `get_FaultCode`. E_FAIL on a `BinaryMessage`.
    virtual HRESULT ReadXML(IStream* stream) noexcept = 0;
    /// UTF-8. E_INVALIDARG for a call without a name; E_FAIL on a `BinaryMessage`.
    virtual HRESULT WriteXML(IStream* stream) noexcept = 0;
};

struct IBinaryMessageImpl : Extends<IUnknown, "{400640FE-392B-4F01-9247-26ADB6C2983E}"_guid> {
    /// Reads what comes before the properties and parameters: the name and namespace, or the fault.
    virtual HRESULT ReadParameters(IStream* stream) noexcept = 0;
};

/// `HttpHeaders`: whole lines, "Name: value", in order. Names compare without case. A text that goes on after a CR, LF
/// or NUL is refused with E_INVALIDARG.
struct IHttpHeaders : Extends<IUnknown, "{E558E3DA-EFBB-4C9C-B73F-8387F5234F8F}"_guid> {
    /// Names may repeat, but a Content-Type line replaces the one before it.
    virtual HRESULT AddHeader(BSTR line) noexcept = 0;
    /// A new array of the lines of that name.
    virtual HRESULT GetHeaders(BSTR name, IStringArray** lines) noexcept = 0;
    /// The stored array itself.
    virtual HRESULT get_HeaderLines(IStringArray** lines) noexcept = 0;
    /// Trims both parts. `value` is optional, and becomes null for a line that ends with its colon.
    virtual HRESULT SplitHeader(BSTR line, BSTR* name, BSTR* value) noexcept = 0;
    /// Without a value the line is the name alone.
    virtual HRESULT FormatHeader(BSTR name, BSTR value, BSTR* line) noexcept = 0;
    /// The whole line; null when there is none.
    virtual HRESULT get_ContentType(BSTR* line) noexcept = 0;
    /// Takes the whole line; an empty one removes it.
    virtual HRESULT put_ContentType(BSTR line) noexcept = 0;
};

struct IHttpHeadersImpl : Extends<IUnknown, "{F99D51DD-91B7-4984-9F7D-1FADF73815C9}"_guid> {
    /// Adds the CR LF separated lines after the first, which is the status line. A failure keeps the lines before it.
    virtual HRESULT ParseHeaderBlock(BSTR block) noexcept = 0;
};

enum tagVemoHttpOperation : LONG { vemoHttpPost, vemoHttpGet, vemoHttpPut, vemoHttpDelete, vemoHttpHead };
enum vemoHttpResponseType : LONG { vemoHttpRespTypeStream, vemoHttpRespTypeFile };

/// `HttpRequest`, `RESTRequest`. A new request is a GET.
struct IHttpRequest : Extends<IUnknown, "{843D0A02-0505-4EC6-ABA4-5906A17B47A9}"_guid> {
    virtual HRESULT get_Headers(IHttpHeaders** headers) noexcept = 0;
    virtual HRESULT putref_Headers(IHttpHeaders* headers) noexcept = 0;
    /// A `tagVemoHttpOperation`.
    virtual HRESULT get_Method(LONG* method) noexcept = 0;
    /// A multipart `HttpRequest` takes only POST; a `RESTRequest` takes the five known codes at any time.
    virtual HRESULT put_Method(LONG method) noexcept = 0;
    virtual HRESULT get_URL(BSTR* url) noexcept = 0;
    virtual HRESULT put_URL(BSTR url) noexcept = 0;
    /// Made on first demand, for the caller to write into. Null for a multipart request.
    virtual HRESULT get_Body(IMemoryBlobStream3** body) noexcept = 0;
    /// Null or a memory stream. E_INVALIDARG for any other object, and for a multipart request.
    virtual HRESULT putref_Body(IUnknown* body) noexcept = 0;
    virtual HRESULT get_IsMultipart(VARIANT_BOOL* multipart) noexcept = 0;
    /// VARIANT_TRUE makes the request a POST without a body. Other true values only give access to the parts.
    virtual HRESULT put_IsMultipart(VARIANT_BOOL multipart) noexcept = 0;
    /// An `IPropertySetArray` with one set for each part.
    virtual HRESULT get_MultipartParts(IUnknown** parts) noexcept = 0;
    virtual HRESULT putref_MultipartParts(IUnknown* parts) noexcept = 0;
};

/// What a connection hands back. Its `IClone::Clone` copies headers and body; `Assign` shares them, and `IsEqual`
/// compares them by identity.
struct IHttpResponse : Extends<IUnknown, "{E18726C7-04B4-40DB-864B-F8E7546BF57B}"_guid> {
    /// A `vemoHttpResponseType`.
    virtual HRESULT get_ResponseType(LONG* type) noexcept = 0;
    virtual HRESULT get_Headers(IHttpHeaders** headers) noexcept = 0;
    virtual HRESULT get_StatusCode(LONG* status) noexcept = 0;
    virtual HRESULT get_StatusDescription(BSTR* description) noexcept = 0;
    virtual HRESULT get_Body(IStream** body) noexcept = 0;
    virtual HRESULT get_OutputPath(BSTR* path) noexcept = 0;
};

/// `RESTParameters`: named values, held as in a property set. An empty name, or a null text or object, is E_INVALIDARG.
struct IRESTParameters : Extends<IUnknown, "{DB134CC2-6CAD-492A-A019-98CD2BBD59C8}"_guid> {
    virtual HRESULT AddNull(BSTR name) noexcept = 0;
    virtual HRESULT AddString(BSTR name, BSTR value) noexcept = 0;
    virtual HRESULT AddDouble(BSTR name, double value) noexcept = 0;
    virtual HRESULT AddLong(BSTR name, LONG value) noexcept = 0;
    /// Only VARIANT_TRUE is sent as "true".
    virtual HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept = 0;
    /// Sent as milliseconds since 1970.
    virtual HRESULT AddDate(BSTR name, DATE value) noexcept = 0;
    virtual HRESULT AddJSONObject(BSTR name, IJSONObject* value) noexcept = 0;
    virtual HRESULT AddJSONArray(BSTR name, IJSONArray* value) noexcept = 0;
    /// Takes the types of the other methods, and narrower numbers.
    virtual HRESULT AddVariant(BSTR name, VARIANT value) noexcept = 0;
    /// S_FALSE when there is no such name. The last parameter takes the place of the removed one.
    virtual HRESULT RemoveParameter(BSTR name) noexcept = 0;
    virtual HRESULT AddInt64(BSTR name, LONGLONG value) noexcept = 0;
};

struct IRESTParametersImpl : Extends<IUnknown, "{8F8EDC72-D97C-420F-B17F-35CF7673CF86}"_guid> {
    /// The store itself. Changing it directly does not renew a query text that was already built.
    virtual HRESULT get_Properties(IPropertySet** store) noexcept = 0;
    virtual HRESULT putref_Properties(IPropertySet* store) noexcept = 0;
};

struct ICPPRESTParametersHelper : Extends<IUnknown, "{87C2798E-6517-4FDD-9D24-D671F0FF1680}"_guid> {
    /// "a=1&b=x%20y", empty on failure. The text is the object's, and valid until the next build.
    virtual std::pair<const std::u16string&, HRESULT> BuildQueryString() noexcept = 0;
};

/// `RESTRequest`: puts parameters, which are optional, into the form body of a POST or the URL of any other method.
struct IRESTRequest : Extends<IUnknown, "{6BCC700E-C632-48E8-A86D-F2768BD40710}"_guid> {
    virtual HRESULT BuildRequest(BSTR url, LONG method, IRESTParameters* parameters) noexcept = 0;
    /// With `multipart` VARIANT_TRUE each parameter becomes a part with a "partName" and a "partValue"; then null
    /// parameters answer S_FALSE and empty ones E_UNEXPECTED.
    virtual HRESULT BuildRequestEx(BSTR url, LONG method, VARIANT_BOOL multipart,
                                   IRESTParameters* parameters) noexcept = 0;
};

/// The answer to a `RESTRequest`. Each method reads the whole body anew; E_UNEXPECTED when it is not in a stream.
struct IRESTResponse : Extends<IUnknown, "{6AC99A33-CD52-43EE-AAFD-9AC67C39E7DC}"_guid> {
    virtual HRESULT IsError(VARIANT_BOOL* isError) noexcept = 0;
    /// The server's failure as a text and a code. The result only tells whether the body is a JSON object.
    virtual HRESULT GetErrorInfo(IErrorInfo** info, HRESULT* code) noexcept = 0;
    virtual HRESULT GetJSONObject(IJSONObject** object) noexcept = 0;
    virtual HRESULT GetJSONArray(IJSONArray** array) noexcept = 0;
};

/// `CoRESTOperation`. The lists are separated by commas; they, the text and the option only describe the operation.
struct IRESTOperation : Extends<IUnknown, "{2853CA57-AE88-4B5D-ADA3-4CF6F938A0E0}"_guid> {
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    virtual HRESULT get_FirstList(BSTR* list) noexcept = 0;
    virtual HRESULT get_SecondList(BSTR* list) noexcept = 0;
    virtual HRESULT get_Text(BSTR* text) noexcept = 0;
    virtual HRESULT get_Option(VARIANT_BOOL* option) noexcept = 0;
    virtual HRESULT ToJSONObject(IJSONObject** object) noexcept = 0;
    virtual HRESULT put_Name(BSTR name) noexcept = 0;
    /// Items are trimmed, and empty ones dropped.
    virtual HRESULT put_FirstList(BSTR list) noexcept = 0;
    virtual HRESULT put_SecondList(BSTR list) noexcept = 0;
    virtual HRESULT put_Text(BSTR text) noexcept = 0;
    virtual HRESULT put_Option(VARIANT_BOOL option) noexcept = 0;
};

struct IRESTResource;

/// Both enumerators hold their own copy of the list. `Next` answers S_FALSE and null at the end.
struct IEnumRESTResource : Extends<IUnknown, "{7502C3EC-249D-4616-BABB-DA81F7B5C71E}"_guid> {
    virtual HRESULT Reset() noexcept = 0;
    virtual HRESULT Next(IRESTResource** resource) noexcept = 0;
};

struct IEnumRESTOperation : Extends<IUnknown, "{DAF01FBE-A62E-4924-86B3-E257006A92ED}"_guid> {
    virtual HRESULT Reset() noexcept = 0;
    virtual HRESULT Next(IRESTOperation** operation) noexcept = 0;
};

/// `CoRESTResource`: a node of a service's tree. In a path, the name of a collection is followed by an item's id. The
/// three options and the text only describe the resource.
struct IRESTResource : Extends<IUnknown, "{B5561EA3-2950-4E21-9E4F-B1003B2A1BAF}"_guid> {
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    virtual HRESULT get_IsCollection(VARIANT_BOOL* collection) noexcept = 0;
    virtual HRESULT get_CollectionOption(VARIANT_BOOL* option) noexcept = 0;
    virtual HRESULT get_ResourceOption(VARIANT_BOOL* option) noexcept = 0;
    virtual HRESULT get_ExtraOption(VARIANT_BOOL* option) noexcept = 0;
    virtual HRESULT get_Text(BSTR* text) noexcept = 0;
    virtual HRESULT put_Name(BSTR name) noexcept = 0;
    virtual HRESULT put_IsCollection(VARIANT_BOOL collection) noexcept = 0;
    virtual HRESULT put_CollectionOption(VARIANT_BOOL option) noexcept = 0;
    virtual HRESULT put_ResourceOption(VARIANT_BOOL option) noexcept = 0;
    virtual HRESULT put_ExtraOption(VARIANT_BOOL option) noexcept = 0;
    virtual HRESULT put_Text(BSTR text) noexcept = 0;
    /// The resource and all below it.
    virtual HRESULT ToJSONObject(IJSONObject** object) noexcept = 0;
    virtual HRESULT AddResource(IRESTResource* child) noexcept = 0;
    virtual HRESULT AddOperation(IRESTOperation* operation) noexcept = 0;
    /// The first of exactly that name; S_OK and null when there is none.
    virtual HRESULT FindResource(BSTR name, IRESTResource** child) noexcept = 0;
    virtual HRESULT FindOperation(BSTR name, IRESTOperation** operation) noexcept = 0;
    virtual HRESULT get_Resources(IEnumRESTResource** children) noexcept = 0;
    virtual HRESULT get_Operations(IEnumRESTOperation** operations) noexcept = 0;
};

/// Implemented by a service. `itemIds` holds the id of each item on the path under its collection's name, and `input`
/// is never null. The handler may leave an `output` object, and a `result` of bytes or of a text.
struct IRESTServiceHandler : Extends<IUnknown, "{3F6D1B8A-52C4-4E97-A0D3-8B27C95E14F6}"_guid> {
    /// A request for a resource itself.
    virtual HRESULT HandleRequest(BSTR capabilities, BSTR resource, IPropertySet* itemIds, BSTR outputFormat,
                                  BSTR requestProperties, IJSONObject* input, IJSONObject** output,
                                  VARIANT* result) noexcept = 0;
    /// A request for one of its operations.
    virtual HRESULT HandleRequestWithText(BSTR capabilities, BSTR resource, BSTR operation, IPropertySet* itemIds,
                                          BSTR outputFormat, BSTR requestProperties, IJSONObject* input,
                                          IJSONObject** output, VARIANT* result) noexcept = 0;
};

struct IRESTRequestHandler : Extends<IUnknown, "{A81C47E2-0B9D-4F35-9C68-D4E3720F5B1A}"_guid> {
    /// Routes by `path` ("layers/3", below the root) and `operation` (empty for the resource itself); E_INVALIDARG when
    /// either is unknown. `input` is empty or the text of a JSON object. The other three texts are the handler's to
    /// interpret. Its output comes back as JSON text and its result as bytes; each is null when there was none.
    virtual HRESULT HandleRESTRequest(BSTR capabilities, BSTR path, BSTR operation, BSTR input, BSTR outputFormat,
                                      BSTR requestProperties, BSTR* output, SAFEARRAY** bytes) noexcept = 0;
    /// The resource tree as JSON text.
    virtual HRESULT GetSchema(BSTR* schema) noexcept = 0;
};

/// `CoRESTDispatcher`. Requests and the schema answer E_UNEXPECTED before `Init`.
struct IRESTDispatcher : Extends<IRESTRequestHandler, "{1538E2DC-8192-412E-A801-2B8655492AAE}"_guid> {
    /// Copies the tree: later changes to it have no effect.
    virtual HRESULT Init(IRESTResource* root, IRESTServiceHandler* handler) noexcept = 0;
};

/// `XssPrevention`: keeps HTML fragments to harmless elements and attributes, and to http, https, mailto and relative
/// links. The values of style attributes are not inspected.
struct IXssPrevention : Extends<IUnknown, "{53B0659E-2A1B-4DF1-877E-DC4E49D41AA7}"_guid> {
    /// Whether the text is safe as it stands. Its tags need not balance.
    virtual HRESULT IsClean(BSTR text, VARIANT_BOOL* clean) noexcept = 0;
    /// Drops what is not allowed and closes what is left open. With `repair` VARIANT_TRUE it also completes stray
    /// angle brackets, removes empty inline elements and escapes the text between tags.
    virtual HRESULT Sanitize(BSTR text, VARIANT_BOOL repair, BSTR* result) noexcept = 0;
    /// Allows one more element, whatever it is, without attributes. Only a name of letters and digits can match a tag.
    /// From then on "</" inside a tag or comment is escaped, and not clean: it might end an element such as `textarea`.
    virtual HRESULT AddAllowedElement(BSTR element) noexcept = 0;
};

}  // namespace vemo
