#pragma once

#include "messages/http/http_request.h"

namespace vemo {

/// A request that fills itself from REST parameters. Building it again keeps the body and parts of an earlier build.
class RESTRequest final : public Component<RESTRequest, HttpRequest, IRESTRequest> {
public:
    static constexpr ClassInfo kClass{CLSID_RESTRequest, u"RESTRequest"};

    HRESULT put_Method(LONG method) noexcept override;

    HRESULT BuildRequest(BSTR url, LONG method, IRESTParameters* parameters) noexcept override {
        return BuildRequestEx(url, method, VARIANT_FALSE, parameters);
    }
    HRESULT BuildRequestEx(BSTR url, LONG method, VARIANT_BOOL multipart,
                           IRESTParameters* parameters) noexcept override;

private:
    HRESULT AddQuery(IRESTParameters& parameters);
    HRESULT SetFormBody(StringView query);
    HRESULT AddParts(IRESTParameters& parameters);
};

}  // namespace vemo
