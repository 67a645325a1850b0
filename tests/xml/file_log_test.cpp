/*
 * Tests the file log through real files in a scratch folder: messages go in by ILog2, and the
 * result is checked as raw bytes and as xmllint reads it. A log keeps two files. The .dat file
 * gathers one Msg element per line, and the .xml file is a short document that pulls those lines
 * in as an external entity, so a message can be appended without touching a closing tag.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "documents.h"

namespace vemo::test {
namespace {

HRESULT Init(const ComPtr<ILog2>& log, LONG limit = 1, BSTR name = u"log"_bstr) {
    return As<IXMLFileLog>(log)->Init(limit, 3, PathText(ScratchPath()), name);
}

ComPtr<ILog2> OpenLog(LONG limit = 1) {
    auto log = Create<ILog2>(CLSID_XMLFileLog);
    Require(Init(log, limit));
    return log;
}

// --noent makes xmllint put the lines of log.dat in place of the entity, so that they count as
// children of Log. The path is relative, so the command has to run in the scratch folder.
std::string MessageCount() { return RunCommand("xmllint --noent --xpath 'count(/Log/Msg)' log.xml"); }

TEST(XMLFileLog, AppendsOneLineForEachMessageOfItsLevel) {
    using namespace std::chrono;
    using namespace std::literals;
    const ScopedClock clock(sys_days(2020y / January / 2) + 3h + 250ms);
    // Longer than the document that the log writes: if the old file were not cut, the remaining
    // x's would follow the closing Log tag.
    WriteFile(ScratchPath("log.xml"), std::string(500, 'x'));
    EXPECT_OK(OpenLog()->AddMessage(1, 42, u"disk\r\na<b"_bstr));

    const auto log = OpenLog();
    EXPECT_EQ(Get(log, &ILog::IsLogging, 4), VARIANT_FALSE);
    EXPECT_OK(log->AddMessage(4, 0, u"dropped"_bstr));
    // None of the seven refused Init calls may disturb the log: the message after them still lands
    // in the first log.dat.
    EXPECT_RESULT(Init(log, 1, u"../log"_bstr), E_INVALIDARG);
    // The name goes into the declaration of the entity, which XML must be able to hold.
    for (const StringView name : {u"a\"b"sv, u"a\x01"sv, u"\xFFFE"sv, u"a\xD800"sv, u"a\0b"sv})
        EXPECT_RESULT(Init(log, 1, BString(name)), E_INVALIDARG);
    EXPECT_RESULT(As<IXMLFileLog>(log)->Init(1, 3, PathText(ScratchPath("missing")), u"log"_bstr), E_FAIL);
    EXPECT_OK(log->AddMessageEx(0, u"Lo\r\na\td"_bstr, -7, -1, u"second"_bstr));

    const std::string ids = " process='" + std::to_string(getpid()) + "' thread='" + std::to_string(gettid()) + "'";
    // The time drops the quarter second of the clock. Line breaks in a text become spaces, which
    // keeps a message to one line. In an attribute they become character references, since a
    // parser would turn literal ones into spaces. The call with 0 and -1 leaves out level and
    // elapsed.
    EXPECT_EQ(ReadFile(ScratchPath("log.dat")), "<Msg time='2020-01-02T03:00:00' level='Error' code='42'" + ids +
                                                    " elapsed='0.0000'>disk  a&lt;b</Msg>\r\n"
                                                    "<Msg time='2020-01-02T03:00:00' code='-7'" +
                                                    ids + " method='Lo&#13;&#10;a&#9;d'>second</Msg>\r\n");
    EXPECT_EQ(
        ReadFile(ScratchPath("log.xml")),
        R"(<?xml version="1.0" encoding="utf-8" ?><!DOCTYPE Log [<!ENTITY data SYSTEM "log.dat">]><Log>&data;</Log>)");

    EXPECT_EQ(RunCommand("xmllint --noent --xpath 'string(/Log/Msg[2]/@method)' log.xml"), "Lo\r\na\td\n");

    const auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
    ASSERT_OK(reader->ReadFrom(PathText(ScratchPath("log.xml"))));
    ASSERT_OK(reader->AdvanceToElementWithoutNamespace(u"Msg"_bstr));
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadText), u"disk  a<b");
}

TEST(XMLFileLog, StartsAfreshOnceTheFileHasPassedTheLimit) {
    const auto huge = OpenLog(4096);
    // The file now exceeds 1,048,576 bytes. That is within a limit of 4096, so the next message
    // joins it, but past a limit of 1, so "alone" finds itself in a new file.
    EXPECT_OK(huge->AddMessage(1, 0, Text(std::string(1 << 20, 'x'))));
    EXPECT_OK(huge->AddMessage(1, 0, u"kept"_bstr));
    EXPECT_EQ(MessageCount(), "2\n");
    EXPECT_OK(OpenLog(1)->AddMessage(1, 0, u"alone"_bstr));
    EXPECT_EQ(MessageCount(), "1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ScratchPath()), {}), 2);  // No numbered copies.
}

TEST(XMLFileLog, NamesTheThreadThatMadeIt) {
    const auto log = OpenLog();
    std::thread([&] { EXPECT_OK(log->AddMessage(1, 0, u"elsewhere"_bstr)); }).join();
    EXPECT_NE(ReadFile(ScratchPath("log.dat")).find(" thread='" + std::to_string(gettid()) + "'"), std::string::npos);
}

TEST(XMLFileLog, StaysWellFormedWhenWritesFail) {
    SweepWrites([] {
        const auto log = Create<ILog2>(CLSID_XMLFileLog);
        RETURN_IF_FAILED(Init(log));
        // Failures of Init are passed on as they are, while any answer of AddMessage but S_OK
        // becomes kWrongResult, its failures included.
        return log->AddMessage(1, 0, u"message"_bstr) == S_OK ? S_OK : kWrongResult;
    });
    EXPECT_EQ(MessageCount(), "1\n");
}

TEST(XMLFileLog, LosesWholeMessagesWhenTheDiskIsFull) {
    const auto log = Create<ILog2>(CLSID_XMLFileLog);
    const std::string folder = ScratchPath("full");
    std::filesystem::create_directories(folder);
    ASSERT_OK(As<IXMLFileLog>(log)->Init(10, 3, PathText(folder), u"L"_bstr));
    const BString text = Text(std::string(300, 'x'));
    {
        const FileSizeLimit full(56 << 10);
        // 300 lines of more than 300 characters exceed 90,000 bytes, and 57,344 are allowed: the
        // later messages are lost, yet AddMessage still answers S_OK.
        for (LONG i = 0; i < 300; ++i) ASSERT_OK(log->AddMessage(1, i, text));
    }
    // Checked before the next message, so a half-written line must not be left for the next call
    // to clear up.
    ASSERT_TRUE(ReadFile(folder + "/L.dat").ends_with("</Msg>\r\n"));

    ASSERT_OK(log->AddMessage(1, 300, u"after"_bstr));
    const std::string lines = std::to_string(std::ranges::count(ReadFile(folder + "/L.dat"), '\n'));
    const std::string document = "'" + folder + "/L.xml'";
    EXPECT_EQ(RunCommand("xmllint --noent --xpath 'count(/Log/Msg)' " + document), lines + "\n");
    EXPECT_EQ(RunCommand("xmllint --noent --xpath 'string(/Log/Msg[last()])' " + document), "after\n");
}

TEST(XMLFileLog, CutsOffWhatAnEarlierWriteLeftUnfinished) {
    const std::string line = "<Msg time='2020-01-02T03:00:00' code='1'>old</Msg>\r\n";
    // The unfinished piece has to go before the new message is appended, or log.xml would not
    // parse. The whole line before it stays, hence two messages.
    WriteFile(ScratchPath("log.dat"), line + "<Msg time='2020-01-02T03:00:00' code='2'>cu");
    EXPECT_OK(OpenLog()->AddMessage(1, 3, u"new"_bstr));
    EXPECT_EQ(MessageCount(), "2\n");
    EXPECT_TRUE(ReadFile(ScratchPath("log.dat")).starts_with(line + "<Msg"));
}

}  // namespace
}  // namespace vemo::test
