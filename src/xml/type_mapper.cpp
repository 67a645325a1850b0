/*
 * Writes values as XML text and creates the objects that stand for XML types. Scalars go through
 * Print, while FormatDouble takes a printf format from the caller and tidies the result.
 * CreateObject looks a type up in a class registry that is loaded on first need, and its quiet
 * flag decides how much of a failure is made known.
 */
#include "xml/type_mapper.h"

#include <fmt/printf.h>

#include <cmath>

#include "hubkit/base64.h"
#include "hubkit/host_log.h"
#include "module/report_error.h"

namespace vemo {
namespace {

constexpr HostLogEvent kUnknownTypeEvent{100, 50000};
constexpr HostLogEvent kBadRegistryFileEvent{1, 50001};

/// Keeps one digit after the point. The zeros that end an exponent are no part of the fraction.
void TrimFraction(std::string& text) {
    const std::size_t point = text.find('.');
    if (point == text.npos || text.find_first_of("eEpP", point) != text.npos) return;
    // "2.500" becomes "2.5" and "3.000" first "3." and then "3.0". "1.50e+10" and "100" have
    // already returned unchanged.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text += '0';
}

}  // namespace

HRESULT XMLTypeMapper::Print(const Variant& value, BSTR* text) noexcept {
    RETURN_IF_NULL(text);
    *text = nullptr;
    XmlScalarText scalar;
    RETURN_IF_FAILED(scalar.Format(value));
    return scalar.CopyTo(text);
}

HRESULT XMLTypeMapper::BinaryToBase64(SAFEARRAY** bytes, VARIANT_BOOL lineBreaks, BSTR* text) noexcept {
    if (!bytes || !text) return E_POINTER;
    *text = nullptr;
    if (!*bytes) return E_INVALIDARG;
    const std::string_view content = XmlBytesOf(*bytes);
    // The encoder writes straight into the BSTR, so the length has to be known first. One above
    // INT32_MAX is treated like a failed allocation.
    const std::size_t length = Base64Length(content.size(), lineBreaks);
    *text = length <= INT32_MAX ? SysAllocStringLen(nullptr, static_cast<UINT>(length)) : nullptr;
    if (!*text) return E_OUTOFMEMORY;
    Base64Encode(content, lineBreaks, *text);
    return S_OK;
}

HRESULT XMLTypeMapper::FormatDouble(double value, const char16_t* format, BSTR* text) noexcept try {
    // DoubleToString also answers for a null text, so nothing is dereferenced before this line.
    if (!format || !text || !std::isfinite(value)) return DoubleToString(value, text);
    *text = nullptr;
    std::string formatted = fmt::sprintf(ToUtf8(format), value);
    TrimFraction(formatted);
    return CopyOut(ToUtf16(formatted), text);
} catch (const fmt::format_error&) {
    return E_INVALIDARG;
}
CATCH_RETURN

void XMLTypeMapper::LoadClassRegistry(bool quiet) {
    m_classes = ClassRegistry::Load([&](StringView path) {
        const String message = FormatMessage(LoadString(StringId::XmlInvalidRegistryFile), {path});
        // Quiet silences only the host log; the error is reported either way.
        if (!quiet) WriteHostingServerLog(kBadRegistryFileEvent, message);
        ReportError(*this, E_FAIL, message, IXMLTypeMapper::kIID);
    });
}

HRESULT XMLTypeMapper::CreateObject(BSTR namespaceURI, BSTR typeName, bool quiet, IUnknown** object) noexcept try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    // A registry that is still empty after loading is loaded again on the next call.
    if (m_classes.IsEmpty()) LoadClassRegistry(quiet);
    if (const CLSID* clsid = m_classes.Find(View(namespaceURI), View(typeName))) {
        ComPtr<IUnknown> created;
        // Lack of memory must not pass for an unknown type, which readers can be told to skip.
        if (CreateInstanceAs(created, *clsid) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
        // A class that is registered but could not be created, other than for lack of memory,
        // falls through and counts as an unknown type.
        if (created) return created.CopyTo(object);
    }
    if (quiet) return E_XML_UNKNOWN_TYPE;
    const String message = String(LoadString(StringId::XmlUnknownType)).append(u": ").append(View(typeName));
    WriteHostingServerLog(kUnknownTypeEvent, message);
    return ReportError(*this, E_XML_UNKNOWN_TYPE, message, IXMLTypeMapper::kIID);
}
CATCH_RETURN

}  // namespace vemo
