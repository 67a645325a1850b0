#pragma once

#include "module/component.h"
#include "vemo/collections.h"
#include "vemo/messages.h"

namespace vemo {

/// The header lines of one request or response. It stores lines as they are given, and neither folds nor joins them.
class HttpHeaders final : public Component<HttpHeaders, IHttpHeaders, IHttpHeadersImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_HttpHeaders, u"HttpHeaders"};

    HttpHeaders();

    HRESULT AddHeader(BSTR line) noexcept override;
    HRESULT GetHeaders(BSTR name, IStringArray** lines) noexcept override;
    // The live array, not a copy: hosts edit the lines through it.
    HRESULT get_HeaderLines(IStringArray** lines) noexcept override { return m_lines.CopyTo(lines); }
    HRESULT SplitHeader(BSTR line, BSTR* name, BSTR* value) noexcept override;
    HRESULT FormatHeader(BSTR name, BSTR value, BSTR* line) noexcept override;
    HRESULT get_ContentType(BSTR* line) noexcept override;
    HRESULT put_ContentType(BSTR line) noexcept override;

    HRESULT ParseHeaderBlock(BSTR block) noexcept override { return ParseLines(View(block)); }
    /// What `ParseHeaderBlock` does, for a block that is no `BSTR`.
    HRESULT ParseLines(StringView block) noexcept;

private:
    static constexpr LONG kNoLine = -1;

    ComPtr<IStringArray> m_lines;
    LONG m_contentTypeIndex = kNoLine;
};

}  // namespace vemo
