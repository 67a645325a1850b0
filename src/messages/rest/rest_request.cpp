/*
 * Fills an HTTP request from a URL, a method and REST parameters. The build first stores the plain
 * settings, then sends the parameters one of three ways: as parts of a multipart body, as a form
 * body for POST, or as a query on the URL. The parameters are reached by asking their object for
 * the interface that each way needs, and one without it is refused with E_INVALIDARG.
 */
#include "messages/rest/rest_request.h"

#include "hubkit/stream_io.h"
#include "messages/http/http_headers.h"
#include "messages/rest/parameter_text.h"
#include "module/report_error.h"

namespace vemo {
namespace {

// Only the first question mark counts: "/a" gets "?", "/a?" gets nothing and "/a?x=1" gets "&".
StringView QuerySeparator(StringView url) noexcept {
    const std::size_t mark = url.find(u'?');
    if (mark == url.size() - 1) return u"";
    return mark == 0 || mark == StringView::npos ? u"?" : u"&";
}

}  // namespace

HRESULT RESTRequest::put_Method(LONG method) noexcept {
    // HEAD is taken though the message names four methods: hosts probe resources with it.
    if (method >= vemoHttpPost && method <= vemoHttpHead) return Store(m_method, method);
    return ReportError(*this, E_INVALIDARG, u"Only GET, POST, PUT and DELETE methods supported.", IHttpRequest::kIID);
}

HRESULT RESTRequest::BuildRequestEx(BSTR url, LONG method, VARIANT_BOOL multipart, IRESTParameters* parameters) noexcept
    try {
    if (View(url).empty()) return E_INVALIDARG;
    // The setters come first because AddQuery reads m_method and extends m_url. Setting the URL
    // anew also keeps the query of an earlier build from piling up.
    RETURN_IF_FAILED(put_URL(url));
    RETURN_IF_FAILED(put_Method(method));
    RETURN_IF_FAILED(put_IsMultipart(multipart));
    // An earlier body and earlier parts stay: hosts build once more to add parameters to a request.
    if (SendsParts()) return parameters ? AddParts(*parameters) : S_FALSE;
    return parameters ? AddQuery(*parameters) : S_OK;
}
CATCH_RETURN

HRESULT RESTRequest::AddQuery(IRESTParameters& parameters) {
    const auto builder = Query<ICPPRESTParametersHelper>(&parameters);
    if (!builder) return E_INVALIDARG;
    // The query refers to text outside this function, so the parameters object must stay alive
    // until the text is copied below.
    const auto [query, result] = builder->BuildQueryString();
    RETURN_IF_FAILED(result);
    if (query.empty()) return S_OK;
    if (m_method == vemoHttpPost) return SetFormBody(query);
    m_url = BString(String(m_url.view()).append(QuerySeparator(m_url.view())).append(query));
    return S_OK;
}

HRESULT RESTRequest::SetFormBody(StringView query) {
    if (!m_headers) m_headers = Make<HttpHeaders>();
    RETURN_IF_FAILED(m_headers->put_ContentType(u"Content-Type: application/x-www-form-urlencoded"_bstr));
    ComPtr<IMemoryBlobStream> body;
    RETURN_IF_FAILED(CreateBlobStream(ToUtf8(query), body));
    return putref_Body(body.get());
}

HRESULT RESTRequest::AddParts(IRESTParameters& parameters) {
    const auto owner = Query<IRESTParametersImpl>(&parameters);
    if (!owner) return E_INVALIDARG;
    ComPtr<IPropertySet> store;
    RETURN_IF_FAILED(owner->get_Properties(store.put()));
    if (!store) return E_UNEXPECTED;

    if (!m_multipartParts) RETURN_IF_FAILED(CreateInstanceAs(m_multipartParts, CLSID_PropertySetArray));
    const auto parts = Query<IPropertySetArray>(m_multipartParts);
    LONG count = 0;
    RETURN_IF_FAILED(store->get_Count(&count));
    // No parameters are an error here, while AddQuery takes an empty query as success.
    if (!parts || count == 0) return E_UNEXPECTED;

    // Parts go in one at a time, so a failure halfway leaves the earlier ones in the array.
    return ForEachParameterText(*store, [&](BSTR name, BSTR text) {
        ComPtr<IPropertySet> part;
        RETURN_IF_FAILED(CreateInstanceAs(part, CLSID_PropertySet));
        RETURN_IF_FAILED(part->SetProperty(u"partName"_bstr, Variant(name)));
        RETURN_IF_FAILED(part->SetProperty(u"partValue"_bstr, Variant(text)));
        return parts->Add(part.get());
    });
}

}  // namespace vemo
