#include "messages/http/http_request.h"

#include "messages/http/http_headers.h"

namespace vemo {

HttpRequest::HttpRequest() : m_headers(Make<HttpHeaders>()) {}

HRESULT HttpRequest::put_Method(LONG method) noexcept {
    return SendsParts() && method != vemoHttpPost ? E_INVALIDARG : Store(m_method, method);
}

HRESULT HttpRequest::put_URL(BSTR url) noexcept try {
    m_url = BString::Copy(url);
    return S_OK;
}
CATCH_RETURN

HRESULT HttpRequest::get_Body(IMemoryBlobStream3** body) noexcept {
    RETURN_IF_NULL(body);
    *body = nullptr;
    if (SendsParts()) return S_OK;
    if (!m_body) RETURN_IF_FAILED(CreateInstanceAs(m_body, CLSID_MemoryBlobStream));
    return m_body.CopyTo(body);
}

HRESULT HttpRequest::putref_Body(IUnknown* body) noexcept {
    const auto memory = Query<IMemoryBlobStream3>(body);
    return SendsParts() || (body && !memory) ? E_INVALIDARG : Store(m_body, memory);
}

HRESULT HttpRequest::put_IsMultipart(VARIANT_BOOL multipart) noexcept {
    m_isMultipart = multipart;
    if (SendsParts()) {
        m_method = vemoHttpPost;
        m_body.reset();
    }
    return S_OK;
}

HRESULT HttpRequest::get_MultipartParts(IUnknown** parts) noexcept {
    RETURN_IF_NULL(parts);
    *parts = nullptr;
    return m_isMultipart ? m_multipartParts.CopyTo(parts) : S_OK;
}

HRESULT HttpRequest::putref_MultipartParts(IUnknown* parts) noexcept {
    return m_isMultipart ? Store(m_multipartParts, parts) : E_INVALIDARG;
}

}  // namespace vemo
