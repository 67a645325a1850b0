#include "services/job_message.h"

#include "hubkit/stream_io.h"
#include "hubkit/xml_members.h"

namespace vemo {
namespace {

constexpr BSTR kTypeMember = u"MessageType"_bstr;
constexpr BSTR kDescriptionMember = u"MessageDesc"_bstr;

/// By value. The first also stands for every unknown value and text: readers of stored job logs know only these.
constexpr StringView kTypeTexts[] = {u"vemoJobMessageTypeInformative", u"vemoJobMessageTypeWarning",
                                     u"vemoJobMessageTypeError", u"vemoJobMessageTypeEmpty",
                                     u"vemoJobMessageTypeAbort"};

}  // namespace

HRESULT JobMessage::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(SetXmlType(*data, u"JobMessage"_bstr));
    RETURN_IF_FAILED(
        AddTextMember(*data, kTypeMember, kTypeTexts[m_type >= 0 && m_type < std::ssize(kTypeTexts) ? m_type : 0]));
    return AddTextMember(*data, kDescriptionMember, m_description);
}

HRESULT JobMessage::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    String type;
    if (const HRESULT result = ReadMember(*data, kTypeMember, type); result != S_OK)
        return FAILED(result) ? result : E_FAIL;
    const auto* known = std::ranges::find_if(kTypeTexts, [&](StringView text) { return EqualsNoCase(text, type); });
    m_type = static_cast<vemoJobMessageType>(known == std::end(kTypeTexts) ? 0 : known - kTypeTexts);
    return ReadMember(*data, kDescriptionMember, m_description) == S_OK ? S_OK : E_FAIL;
}

// The stored form has no version word: job logs that hosts stored begin with the type.
HRESULT JobMessage::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    RETURN_IF_FAILED(ReadFields(*stream, m_type));
    return ReadString(*stream, m_description);
}

HRESULT JobMessage::Save(IStream* stream, BOOL) noexcept {
    RETURN_IF_NULL(stream);
    RETURN_IF_FAILED(WriteFields(*stream, m_type));
    return WriteString(*stream, m_description);
}

HRESULT JobMessage::GetSizeMax(ULARGE_INTEGER* size) noexcept {
    return CopyOut(sizeof m_type + sizeof(ULONG) + m_description.size() * sizeof(char16_t), size);
}

}  // namespace vemo
