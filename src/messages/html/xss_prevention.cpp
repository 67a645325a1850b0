#include "messages/html/xss_prevention.h"

#include "messages/html/checker.h"
#include "messages/html/tag_rewriter.h"
#include "messages/html/text_passes.h"

namespace vemo {

HRESULT XssPrevention::IsClean(BSTR text, VARIANT_BOOL* clean) noexcept try {
    RETURN_IF_FAILED(CopyOut(false, clean));
    return CopyOut(html::IsClean(View(text), m_allowed), clean);
}
CATCH_RETURN

HRESULT XssPrevention::Sanitize(BSTR text, VARIANT_BOOL repair, BSTR* result) noexcept try {
    RETURN_IF_NULL(result);
    *result = nullptr;
    String work = html::EscapeComments(View(text));
    // Hosts pass VARIANT_TRUE to repair; those that pass 1 have always had the text left as it was.
    if (repair == VARIANT_TRUE) work = html::RepairBrackets(work);
    work = html::WalkTags(work, m_allowed);
    if (repair == VARIANT_TRUE) work = html::EscapeTextAndEntities(html::RemoveEmptyInlineElements(std::move(work)));
    return CopyOut(work, result);
}
CATCH_RETURN

// Takes any name, also one that no page holds: hosts allow their own element names.
HRESULT XssPrevention::AddAllowedElement(BSTR element) noexcept try {
    if (View(element).empty()) return E_INVALIDARG;
    m_allowed.Add(View(element));
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
