#pragma once

#include "module/component.h"
#include "vemo/messages.h"

namespace vemo {

/// What a caller wants a connection to send.
class HttpRequest : public Component<HttpRequest, IHttpRequest> {
public:
    static constexpr ClassInfo kClass{CLSID_HttpRequest, u"HttpRequest"};

    HttpRequest();

    HRESULT get_Headers(IHttpHeaders** headers) noexcept override { return m_headers.CopyTo(headers); }
    HRESULT putref_Headers(IHttpHeaders* headers) noexcept override { return Store(m_headers, headers); }
    HRESULT get_Method(LONG* method) noexcept override { return CopyOut(m_method, method); }
    HRESULT put_Method(LONG method) noexcept override;
    HRESULT get_URL(BSTR* url) noexcept override { return m_url.CopyTo(url); }
    HRESULT put_URL(BSTR url) noexcept override;
    HRESULT get_Body(IMemoryBlobStream3** body) noexcept override;
    HRESULT putref_Body(IUnknown* body) noexcept override;
    HRESULT get_IsMultipart(VARIANT_BOOL* multipart) noexcept override { return CopyOut(m_isMultipart, multipart); }
    HRESULT put_IsMultipart(VARIANT_BOOL multipart) noexcept override;
    HRESULT get_MultipartParts(IUnknown** parts) noexcept override;
    HRESULT putref_MultipartParts(IUnknown* parts) noexcept override;

protected:
    /// Method and body obey VARIANT_TRUE alone, while the parts are open to any true value: hosts set 1 to hold parts
    /// beside a body.
    bool SendsParts() const noexcept { return m_isMultipart == VARIANT_TRUE; }

    ComPtr<IHttpHeaders> m_headers;
    LONG m_method = vemoHttpGet;
    BString m_url;
    ComPtr<IMemoryBlobStream3> m_body;
    VARIANT_BOOL m_isMultipart = VARIANT_FALSE;
    ComPtr<IUnknown> m_multipartParts;
};

}  // namespace vemo
