#pragma once

#include "messages/http/http_response.h"

namespace vemo {

/// The answer to a `RESTRequest`, whose body is JSON. It has no factory: a connection constructs it.
class RESTResponse final : public Component<RESTResponse, HttpResponse, IRESTResponse> {
public:
    static constexpr ClassInfo kClass{"{9B5FDCCD-64C0-4E1C-AE0E-EF56497FE7BE}"_guid, u"RESTResponse"};

    RESTResponse(LONG responseType, IHttpHeaders* headers, LONG statusCode, StringView statusDescription, IStream* body,
                 StringView outputPath)
        : Component<RESTResponse, HttpResponse, IRESTResponse>(responseType, headers, statusCode, statusDescription,
                                                               body, outputPath) {}

    HRESULT IsError(VARIANT_BOOL* isError) noexcept override;
    HRESULT GetErrorInfo(IErrorInfo** info, HRESULT* code) noexcept override;
    HRESULT GetJSONObject(IJSONObject** object) noexcept override;
    HRESULT GetJSONArray(IJSONArray** array) noexcept override;

private:
    ComPtr<IClone> CopyWith(IHttpHeaders* headers, IStream* body) const override;

    /// Clears the out-argument and makes sure that there is a body to read.
    template <class Out>
    HRESULT BeginRead(Out* out) const noexcept;
};

}  // namespace vemo
