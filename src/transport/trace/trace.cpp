#include "transport/trace/trace.h"

#include "hubkit/format.h"
#include "hubkit/safe_array.h"
#include "transport/http/header_lines.h"
#include "transport/trace/secret_mask.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo {
namespace {

constexpr StringView kSecretProperties[] = {u"PASSWORD", u"PROXYPASSWORD", u"SiteKey", u"SiteSecret", u"externalToken"};

void WriteLine(std::string_view label, StringView value) {
    ComponentLogger::Write(fmt::format("{} : {}", label, ToUtf8(value)));
}

String ValueText(const VARIANT& value, bool isSecret, IXMLTypeMapper* mapper) {
    BString text;
    const auto mapped = [&](auto convert, auto number) {
        if (mapper) (mapper->*convert)(number, text.put());
        return isSecret ? MaskValue(text.view()) : String(text.view());
    };
    switch (value.vt) {
        case VT_EMPTY: return u"VT_EMPTY";
        case VT_NULL: return u"VT_NULL";
        case VT_I2: return mapped(&IXMLTypeMapper::ShortToString, value.iVal);
        case VT_I4: return mapped(&IXMLTypeMapper::IntegerToString, value.lVal);
        case VT_R4: return mapped(&IXMLTypeMapper::FloatToString, value.fltVal);
        case VT_R8: return mapped(&IXMLTypeMapper::DoubleToString, value.dblVal);
        case VT_DATE: return mapped(&IXMLTypeMapper::DateToString, value.date);
        case VT_BOOL: return mapped(&IXMLTypeMapper::BooleanToString, value.boolVal);
        case VT_UI1: return mapped(&IXMLTypeMapper::ByteToString, value.bVal);
        case VT_BSTR: return isSecret ? MaskValue(View(value.bstrVal)) : MaskHeaders(View(value.bstrVal));
        // Support staff learn that a password came encrypted, and never see its bytes.
        case VT_ARRAY | VT_UI1: return u"VT_ARRAY | VT_UI1";
        default: return u"Unsupported variant type";
    }
}

String PropertySetToLogText(IPropertySet& properties) {
    Variant allNames;
    Variant allValues;
    if (FAILED(properties.GetAllProperties(&allNames, &allValues))) return {};
    const auto mapper = CreateInstanceAs<IXMLTypeMapper>(CLSID_XMLTypeMapper);
    const SafeArray nameArray(allNames);
    const SafeArray valueArray(allValues);
    const auto names = nameArray.Elements<BSTR>();
    const auto values = valueArray.Elements<VARIANT>();

    String text;
    for (std::size_t i = 0; i < std::min(names.size(), values.size()); ++i) {
        const StringView name = View(names[i]);
        const bool isSecret =
            std::ranges::any_of(kSecretProperties, [&](auto other) { return EqualsNoCase(name, other); });
        // Support tools read each value as the host gave it, its line breaks included.
        text += Format("\n{}: {}\n", name, ValueText(values[i], isSecret, mapper.get()));
    }
    return text;
}

}  // namespace

void Trace::LogLine(std::string_view label, StringView value) const {
    if (m_loggingEnabled) WriteLine(label, MaskUrl(value));
}

void Trace::LogLine(std::string_view label, LONG value) const {
    if (m_loggingEnabled) WriteLine(label, Format("{}", value));
}

void Trace::LogStep(std::string_view operation, std::string_view event, StringView url) const {
    if (m_loggingEnabled) LogLine(fmt::format("{}: {}", operation, event), url);
}

void Trace::LogHeaders(std::string_view label, StringView lines) const {
    if (m_loggingEnabled) WriteLine(label, MaskHeaders(lines));
}

void Trace::LogSecret(std::string_view label, StringView secret) const {
    if (m_loggingEnabled) WriteLine(label, secret.empty() ? String() : MaskValue(secret));
}

void Trace::LogProperties(std::string_view label, IPropertySet& properties) const {
    if (m_loggingEnabled) WriteLine(label, PropertySetToLogText(properties));
}

void Trace::LogRequest(IHttpRequest& request, IPropertySet* options) const {
    if (!m_loggingEnabled) return;
    LogLine("--- Http Request log ---");
    if (BString url; SUCCEEDED(request.get_URL(url.put())) && url) LogLine("URL", url.view());
    if (LONG method = 0; SUCCEEDED(request.get_Method(&method))) LogLine("Method", method);
    if (std::vector<BString> lines; SUCCEEDED(GetHeaderLines(request, lines))) {
        for (const BString& line : lines) LogHeaders("Header", line.view());
    }
    ComPtr<IUnknown> parts;
    request.get_MultipartParts(parts.put());
    LONG count = 0;
    if (const auto list = Query<IPropertySetArray>(parts); list && SUCCEEDED(list->get_Count(&count)))
        LogLine("MultipartPostPartsCount", count);
    if (options) LogProperties("pSendOptions: ", *options);
    LogLine("--- End Http Request log ---");
}

}  // namespace vemo
