#include "messages/http/http_response.h"

#include "hubkit/stream_io.h"
#include "messages/http/http_headers.h"

namespace vemo {
namespace {

BString TextOrNull(StringView text) { return text.data() ? BString(text) : BString(); }

bool AreSameText(const BString& a, const BString& b) noexcept { return !a.get() == !b.get() && a.view() == b.view(); }

bool AreSameOrNull(IUnknown* a, IUnknown* b) noexcept { return a == b || IsSameObject(a, b); }

/// Lines that are no headers are left behind.
HRESULT CopyLines(IHttpHeaders& source, IHttpHeaders& target) noexcept {
    ComPtr<IStringArray> lines;
    RETURN_IF_FAILED(source.get_HeaderLines(lines.put()));
    LONG count = 0;
    if (lines) RETURN_IF_FAILED(lines->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        BString line;
        RETURN_IF_FAILED(lines->get_Element(i, line.put()));
        if (target.AddHeader(line) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CopyBody(IStream& body, ComPtr<IStream>& copy) noexcept {
    const auto memory = Query<IMemoryBlobStream>(&body);
    if (!memory) return body.Clone(copy.put());
    ComPtr<IMemoryBlobStream> bytes;
    RETURN_IF_FAILED(CreateBlobStream(BytesOf(*memory), bytes));
    copy = bytes;
    return S_OK;
}

}  // namespace

HttpResponse::HttpResponse(LONG responseType, IHttpHeaders* headers, LONG statusCode, StringView statusDescription,
                           IStream* body, StringView outputPath)
    : m_responseType(responseType),
      m_headers(headers),
      m_statusCode(statusCode),
      m_statusDescription(TextOrNull(statusDescription)),
      m_body(body),
      m_outputPath(TextOrNull(outputPath)) {}

ComPtr<IClone> HttpResponse::CopyWith(IHttpHeaders* headers, IStream* body) const {
    return Make<HttpResponse>(m_responseType, headers, m_statusCode, m_statusDescription.view(), body,
                              m_outputPath.view());
}

HRESULT HttpResponse::Clone(IClone** clone) noexcept try {
    RETURN_IF_NULL(clone);
    *clone = nullptr;
    const auto headers = Make<HttpHeaders>();
    if (m_headers) RETURN_IF_FAILED(CopyLines(*m_headers, *headers));
    ComPtr<IStream> body;
    if (m_body) RETURN_IF_FAILED(CopyBody(*m_body, body));
    return CopyWith(headers.get(), body.get()).CopyTo(clone);
}
CATCH_RETURN

HRESULT HttpResponse::Assign(IClone* source) noexcept try {
    RETURN_IF_NULL(source);
    const auto other = ImplementationOf<HttpResponse>(source);
    if (!other) return E_INVALIDARG;
    BString path = other->m_outputPath;
    m_statusDescription = other->m_statusDescription;
    m_outputPath = std::move(path);
    m_responseType = other->m_responseType;
    // Shared, not copied: hosts that assign an answer see the changes of either holder in both.
    m_headers = other->m_headers;
    m_statusCode = other->m_statusCode;
    m_body = other->m_body;
    return S_OK;
}
CATCH_RETURN

HRESULT HttpResponse::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    const auto that = ImplementationOf<HttpResponse>(other);
    // Headers and body count as equal when shared: hosts ask whether an assigned answer still holds the same ones.
    return CopyOut(that && AreSameOrNull(m_headers.get(), that->m_headers.get()) &&
                       AreSameOrNull(m_body.get(), that->m_body.get()) &&
                       AreSameText(m_outputPath, that->m_outputPath) && m_responseType == that->m_responseType &&
                       m_statusCode == that->m_statusCode &&
                       AreSameText(m_statusDescription, that->m_statusDescription),
                   equal);
}

HRESULT HttpResponse::IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept {
    return CopyOut(IsSameObject(AsUnknown(), other), identical);
}

}  // namespace vemo
