#include "support/testing.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

ComPtr<IJobMessage> MessageOf(LONG type, StringView description) {
    auto message = Create<IJobMessage>(CLSID_JobMessage);
    Require(message->put_MessageType(vemoJobMessageType{type}));
    Require(message->put_Description(BString(description)));
    return message;
}

TEST(JobMessage, IsStoredWithoutAVersion) {
    const auto message = Create<IJobMessage>(CLSID_JobMessage);
    EXPECT_EQ(Hex(SavedBytes(message.get())), "03 00 00 00 00 00 00 00");
    ASSERT_OK(LoadBytes(message.get(), SavedBytes(MessageOf(7, u"ok").get())));
    EXPECT_EQ(Get(message, &IJobMessage::get_MessageType), 7);
    EXPECT_EQ(Get(message, &IPersistStream::GetSizeMax), 12u);
    EXPECT_FALSE(Query<IPersist>(message));
}

TEST(JobMessage, GoesThroughXml) {
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    const auto xmlOf = [&](LONG type, StringView text) {
        return Get(serializer, &IXMLSerializer::SaveToString, MessageOf(type, text).get(), nullptr, nullptr);
    };
    const auto load = [&](const String& xml) {
        return Get(serializer, &IXMLSerializer::LoadFromString, BString(xml), nullptr, nullptr);
    };

    WriteFile(ScratchPath("message.xml"), ToUtf8(xmlOf(7, u"a < b")));
    EXPECT_EQ(RunCommand("xmllint --xpath 'concat(/*/MessageType, \"|\", /*/MessageDesc)' message.xml"),
              "vemoJobMessageTypeInformative|a < b\n");

    String xml = xmlOf(vemoJobMessageTypeError, u"");
    EXPECT_EQ(Get(load(xml.replace(xml.find(u"Error"), 5, u"ABORT")), &IJobMessage::get_MessageType),
              vemoJobMessageTypeAbort);
    const std::size_t start = xml.find(u"<MessageDesc");
    ComPtr<IUnknown> message;
    EXPECT_RESULT(
        serializer->LoadFromString(BString(xml.erase(start, xml.rfind(u'<') - start)), nullptr, nullptr, message.put()),
        E_FAIL);
}

}  // namespace
}  // namespace vemo::test
