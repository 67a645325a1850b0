#pragma once

#include "module/component.h"
#include "vemo/messages.h"

namespace vemo {

/// A server's answer. It has no factory: a connection constructs it.
class HttpResponse : public Component<HttpResponse, IHttpResponse, IClone> {
public:
    static constexpr ClassInfo kClass{"{7489A12B-C4CC-412A-B4FD-CDE4C0FAE139}"_guid, u"HttpResponse"};

    /// `headers` and `body` may be null. A text without data, such as `{}` or the `View` of a null `BSTR`, stays null.
    HttpResponse(LONG responseType, IHttpHeaders* headers, LONG statusCode, StringView statusDescription, IStream* body,
                 StringView outputPath);

    HRESULT get_ResponseType(LONG* type) noexcept override { return CopyOut(m_responseType, type); }
    HRESULT get_Headers(IHttpHeaders** headers) noexcept override { return m_headers.CopyTo(headers); }
    HRESULT get_StatusCode(LONG* status) noexcept override { return CopyOut(m_statusCode, status); }
    HRESULT get_StatusDescription(BSTR* text) noexcept override { return m_statusDescription.CopyTo(text); }
    HRESULT get_Body(IStream** body) noexcept override { return m_body.CopyTo(body); }
    HRESULT get_OutputPath(BSTR* path) noexcept override { return m_outputPath.CopyTo(path); }

    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept override;

protected:
    /// A response of the same class and with the same values, but for its headers and body.
    virtual ComPtr<IClone> CopyWith(IHttpHeaders* headers, IStream* body) const;

    LONG m_responseType;
    ComPtr<IHttpHeaders> m_headers;
    LONG m_statusCode;
    BString m_statusDescription;
    ComPtr<IStream> m_body;
    BString m_outputPath;
};

}  // namespace vemo
