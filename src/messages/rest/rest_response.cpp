/*
 * Answers questions about a response body by handing the stream to the JSON helpers. Each read
 * first passes through BeginRead, which stops it unless the response is stream-based and has a
 * body; the helpers then parse the stream afresh, as no result is kept here.
 */
#include "messages/rest/rest_response.h"

#include "messages/rest/rest_support.h"
#include "module/report_error.h"

namespace vemo {

template <class Out>
HRESULT RESTResponse::BeginRead(Out* out) const noexcept {
    RETURN_IF_NULL(out);
    *out = {};
    if (m_responseType != vemoHttpRespTypeStream) {
        return ReportError(*this, E_UNEXPECTED,
                           u"The response is not stream-based. Unable to determine if it is an error or not.",
                           IRESTResponse::kIID);
    }
    return m_body ? S_OK : E_UNEXPECTED;
}

HRESULT RESTResponse::IsError(VARIANT_BOOL* isError) noexcept {
    RETURN_IF_FAILED(BeginRead(isError));
    return RESTSupport::IsRESTError(m_body.get(), isError);
}

HRESULT RESTResponse::GetErrorInfo(IErrorInfo** info, HRESULT* code) noexcept {
    // Checked here because BeginRead sees only the other out-argument; the code stays unwritten
    // when BeginRead fails.
    RETURN_IF_NULL(code);
    RETURN_IF_FAILED(BeginRead(info));
    return ParseRESTError(m_body.get(), info, code);
}

HRESULT RESTResponse::GetJSONObject(IJSONObject** object) noexcept {
    RETURN_IF_FAILED(BeginRead(object));
    return RESTSupport::ConvertToJsonObject(m_body.get(), object);
}

HRESULT RESTResponse::GetJSONArray(IJSONArray** array) noexcept {
    RETURN_IF_FAILED(BeginRead(array));
    return RESTSupport::ConvertToJsonArray(m_body.get(), array);
}

// Type, status, description and output path carry over; only the headers and the body are the
// caller's.
ComPtr<IClone> RESTResponse::CopyWith(IHttpHeaders* headers, IStream* body) const {
    return Make<RESTResponse>(m_responseType, headers, m_statusCode, m_statusDescription.view(), body,
                              m_outputPath.view());
}

}  // namespace vemo
