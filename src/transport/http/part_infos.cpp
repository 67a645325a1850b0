#include "transport/http/part_infos.h"

#include "hubkit/file_system.h"
#include "hubkit/safe_array.h"
#include "platform/crypto/crypto.h"
#include "transport/http/header_lines.h"
#include "transport/property_reader.h"

namespace vemo {
namespace {

constexpr std::size_t kBoundaryBytes = 16;

std::string Quoted(StringView name) {
    std::string quoted = "\"";
    for (const char c : ToUtf8(name)) {
        const bool endsTheName = c == '"' || c == '\\' || c == '\r' || c == '\n' || c == '\0';
        quoted += endsTheName ? '%' + crypto::ToHex({&c, 1}) : std::string(1, c);
    }
    return quoted + '"';
}

std::optional<ULONGLONG> ByteCount(const PropertyReader& part, BSTR name) {
    auto value = part.Value(name);
    if (!value || FAILED(value->ConvertFrom(*value, VT_I8)) || value->llVal < 0) return std::nullopt;
    return value->llVal;
}

/// The header lines of a part. Only a part with a `fileName` is a file to its reader.
std::optional<std::string> HeadOf(const PropertyReader& part, const std::optional<String>& usualFileName) {
    const String name = part.TextOrEmpty(u"partName"_bstr);
    const String type = part.Text(u"contentType"_bstr).value_or(usualFileName ? u"application/octet-stream" : u"");
    const auto checkedType = CheckHeaderLine(type);
    if (name.empty() || !checkedType) return std::nullopt;

    std::string head = "Content-Disposition: form-data; name=" + Quoted(name);
    const auto fileName = part.Text(u"fileName"_bstr);
    if (fileName || usualFileName) head += "; filename=" + Quoted(fileName ? *fileName : *usualFileName);
    if (!checkedType->empty()) head += "\r\nContent-Type: " + ToUtf8(*checkedType);
    return head + "\r\n\r\n";
}

bool AddBytes(RequestBody& body, const VARIANT& bytes) {
    if (const auto stream = Query<IStream>(ObjectOf(bytes))) return body.AddStream(*stream);
    if (bytes.vt != (VT_ARRAY | VT_UI1)) return false;
    const SafeArray array(bytes);
    const auto elements = array.Elements<const char>();
    body.AddText({elements.begin(), elements.end()});
    return true;
}

}  // namespace

PartInfos::PartInfos(IPropertySetArray& parts) : m_boundary(crypto::ToHex(crypto::RandomBytes(kBoundaryBytes))) {
    LONG count = 0;
    m_valid = SUCCEEDED(parts.get_Count(&count)) && count > 0;
    for (LONG i = 0; m_valid && i < count; ++i) {
        ComPtr<IPropertySet> part;
        m_valid = SUCCEEDED(parts.get_Element(i, part.put())) && AddPart(PropertyReader(part.get()));
        m_body.AddText("\r\n");
    }
    m_body.AddText("--" + m_boundary + "--\r\n");
}

bool PartInfos::AddPart(const PropertyReader& part) {
    const auto text = part.Text(u"partValue"_bstr);
    const auto file = part.Text(u"fileToPost"_bstr);
    const auto chunked = part.Text(u"fileToPostChunked"_bstr);
    const auto bytes = part.Value(u"bytesToPost"_bstr);
    if (text.has_value() + file.has_value() + chunked.has_value() + bytes.has_value() != 1) return false;

    std::optional<String> usualFileName;
    if (file || chunked) usualFileName = FileNameOf(file ? *file : *chunked);
    if (bytes) usualFileName = part.Text(u"partName"_bstr);
    const auto head = HeadOf(part, usualFileName);
    if (!head) return false;
    m_body.AddText("--" + m_boundary + "\r\n" + *head);

    if (file) return m_body.AddFile(*file, 0, std::nullopt);
    if (bytes) return AddBytes(m_body, *bytes);
    if (chunked) {
        const auto offset = ByteCount(part, u"fileByteOffset"_bstr);
        const auto count = ByteCount(part, u"fileNumberOfBytesToPost"_bstr);
        return offset && count && m_body.AddFile(*chunked, *offset, count);
    }
    m_body.AddText(ToUtf8(*text));
    return true;
}

}  // namespace vemo
