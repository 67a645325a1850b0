/*
 * Runs eight threads that each save an object to XML and load it back with a serializer and reader
 * of their own, while all of them add messages to one log, whose entries xmllint then counts.
 */
#include "documents.h"

namespace vemo::test {
namespace {

TEST(XmlThreads, EachSerializesOnItsOwnAndAllShareOneLog) {
    const auto log = Create<ILog>(CLSID_XMLFileLog);
    ASSERT_OK(As<IXMLFileLog>(log)->Init(10, 3, PathText(ScratchPath()), u"log"_bstr));
    WriteFile(ScratchPath("number.xml"), "<n>7</n>");

    RunOnThreads(8, [&](int thread) {
        const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
        const auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
        for (int i = 0; i < 50; ++i) {
            // A fresh value each round makes XML mixed up with another round or thread fail the
            // comparison.
            const auto uid = Create<IUID>(CLSID_UID);
            ASSERT_OK(uid->Generate());
            const BString xml(Get(serializer, &IXMLSerializer::SaveToString, uid.get(), nullptr, nullptr));
            const auto loaded = As<IUID>(Get(serializer, &IXMLSerializer::LoadFromString, xml, nullptr, nullptr));
            EXPECT_EQ(Get(uid, &IUID::Compare, loaded.get()), VARIANT_TRUE);

            ASSERT_OK(reader->ReadFrom(PathText(ScratchPath("number.xml"))));
            EXPECT_EQ(Get(reader, &IXMLTextReader::ReadInteger), 7);
            EXPECT_OK(log->AddMessage(1, thread, xml));
        }
    });
    // Eight threads of 50 rounds give 400, so a single lost or torn message shows.
    EXPECT_EQ(RunCommand("xmllint --noent --xpath 'count(/Log/Msg)' log.xml"), "400\n");
}

}  // namespace
}  // namespace vemo::test
