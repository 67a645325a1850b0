// A server that keeps a call waiting, a byte or a header line at a time, keeps it no longer than its time-out.
#include <filesystem>

#include "servers.h"
#include "vemo/json.h"

namespace vemo::test {
namespace {

// What a call that ran out of time must return; other failures count as wrong, so a refused
// connection cannot pass for a time-out.
constexpr HRESULT kTimedOut = ResultCode(0x80045317);
// The batch downloads report a status number where the other calls return an HRESULT; OfStatus
// maps this one to kTimedOut.
constexpr LONG kTimedOutStatus = 28;
constexpr std::chrono::seconds kTimeOut{1};
/// Of the token requests that a call makes on its own behalf.
constexpr std::chrono::seconds kInternalTimeOut{2};

/// Each call may write only below its folder, which it gets with a final slash.
using Call = std::function<HRESULT(IMessageConnection&, const BString& url, const std::string& folder)>;

ComPtr<IPropertySetArray> OnePart() {
    const auto parts = Create<IPropertySetArray>(CLSID_PropertySetArray);
    Require(parts->Add(Properties({{u"partName", "a"}, {u"partValue", "value"}}).get()));
    return parts;
}

// Any other status, success included, becomes E_FAIL, so that a batch which ended for another
// reason cannot match kTimedOut.
HRESULT OfStatus(LONG status) { return status == kTimedOutStatus ? kTimedOut : E_FAIL; }

// The keys label failures and are looked up again with at(), which throws for an unknown name, so
// a renamed entry must be renamed in the test as well.
const std::map<std::string, Call>& Calls() {
    static const std::map<std::string, Call> calls{
        {"GetFile", [](auto& c, auto& url, auto&) { return Fetch(ComPtr(&c), url).result; }},
        {"GetFile2", [](auto& c, auto& url, auto& folder) { return c.GetFile2(url, PathText(folder + "out")); }},
        {"GetFileWithRange",
         [](auto& c, auto& url, auto& folder) { return c.GetFileWithRange(url, 0, 99, PathText(folder + "out")); }},
        {"GetFileWithRangeStream",
         [](auto& c, auto& url, auto&) {
             ComPtr<IStream> body;
             return c.GetFileWithRangeStream(url, 5, -1, body.put());
         }},
        {"GetFileWithPrompt",
         [](auto& c, auto& url, auto& folder) { return c.GetFileWithPrompt(url, PathText(folder + "out")); }},
        {"ConditionalGet",
         [](auto& c, auto& url, auto&) {
             ComPtr<IStream> body;
             return c.ConditionalGet(url, u"\"a\""_bstr, nullptr, body.put(), nullptr, nullptr, nullptr);
         }},
        {"CheckUrl",
         [](auto& c, auto& url, auto&) {
             // Only the HRESULT is judged; the flag is there because the call needs somewhere to
             // write.
             VARIANT_BOOL ok = VARIANT_TRUE;
             return c.CheckUrl(url, &ok);
         }},
        {"Send",
         [](auto& c, auto& url, auto&) {
             const auto call = Get(ComPtr(&c), &IMessageConnection::CreateMessage);
             Require(call->put_Name(u"Find"_bstr));
             ComPtr<ISystemMessage> answer;
             return c.Send(url, call.get(), answer.put());
         }},
        {"SendRaw",
         [](auto& c, auto& url, auto&) {
             ComPtr<IStream> answer;
             return c.SendRaw(url, StreamOf("raw").get(), answer.put());
         }},
        {"Delete",
         [](auto& c, auto& url, auto&) {
             ComPtr<IStream> answer;
             return c.Delete(url, answer.put());
         }},
        {"MultipartPost",
         [](auto& c, auto& url, auto&) {
             ComPtr<IStream> answer;
             return c.MultipartPost(url, OnePart().get(), answer.put());
         }},
        {"SendHttpRequest",
         [](auto& c, auto& url, auto& folder) {
             // The output file lies in the case's folder, so that the check for leftovers covers
             // this call too.
             return Send(ComPtr(&c), Request(url, vemoHttpPost, "body"),
                         {{u"RESPONSE_TYPE", 1}, {u"OUTPUT_FILE", folder + "out"}})
                 .result;
         }},
        {"SendRESTRequest",
         [](auto& c, auto& url, auto&) {
             ComPtr<IJSONObject> answer;
             return As<IMessageConnectionREST>(ComPtr(&c))->SendRESTRequest(url, vemoHttpGet, nullptr, answer.put());
         }},
        {"SendMultipartPostRequest",
         [](auto& c, auto& url, auto&) {
             return As<IMessageConnectionREST>(ComPtr(&c))->SendMultipartPostRequest(url, OnePart().get(), nullptr);
         }},
        {"DownloadManyStreamsSync",
         [](auto& c, auto& url, auto&) {
             // The outcome is read from the response's status, not from the return value. No
             // response at all gives S_FALSE, which the test expects of the older connection.
             std::unordered_map<String, Response> responses;
             As<ICPPMessageConnection>(ComPtr(&c))->DownloadManyStreamsSync({String(url.view())}, responses);
             return responses.empty() ? S_FALSE : OfStatus(responses.begin()->second.GetStatusCode());
         }},
        {"DownloadManyFiles",
         [](auto& c, auto& url, auto& folder) {
             // Takes the place of a return value: OnFileDownloaded stores the outcome here. It
             // lives on the stack and is read right after the call, so the report must have come
             // by then.
             struct Status final : CDownloadManyCallback {
                 LONG OnRequestStarted(const String&, ByteRange) noexcept override { return 0; }
                 LONG OnResponse(bool, String, Response&, ByteRange) noexcept override { return 0; }
                 LONG OnFileDownloaded(LONG status, const String&, const String&) noexcept override {
                     result = OfStatus(status);
                     return 0;
                 }
                 void OnCompleted() noexcept override {}
                 // Remains when no file is reported, which sets "nothing was downloaded" apart
                 // from a failed download.
                 HRESULT result = S_FALSE;
             } status;
             As<ICPPMessageConnection>(ComPtr(&c))
                 ->DownloadManyFiles(&status, {{String(url.view()), ToUtf16(folder + "out")}}, nullptr, false, {}, 0);
             return status.result;
         }},
    };
    return calls;
}

/// What is left in a folder.
std::vector<std::string> Contents(const std::string& folder) {
    // Lists one level only, and the folder must exist, since the iterator throws otherwise.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// Everything one thread needs. The connection is made beforehand because its kind depends on a
// setting that changes between the rounds.
struct Case {
    std::string name;
    ComPtr<IMessageConnection> connection;
    BString url;
    Call call;
    HRESULT expected;
    std::chrono::seconds timeOut = kTimeOut;
};

// Prepares all cases first and then runs them side by side. Each kind of connection has 16 calls,
// 6 cases with a slow head or a silent server and 2 with a sign-in, so 48 in all; one after the
// other they would take most of a minute.
TEST(TimeOutThreads, BoundsEveryCallOnBothConnections) {
    // The promised length is far beyond what arrives in a second, so the body cannot be complete
    // before the time-out.
    const Server body(Trickle("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", "x"));
    // The blank line that ends the headers is missing. Each further header line is progress, so a
    // limit on idle time alone would not end the call.
    const Server head(Trickle("HTTP/1.1 200 OK\r\n", "X-Slow: 1\r\n"));
    const Server silent(Trickle({}, {}));
    // Refuses without delay, so that the time goes into the token request which follows the
    // refusal.
    const Server refusing([](const Seen&) { return Answer(499); });
    // Differs from kTimeOut, so that a call bounded by the wrong one of the two can be told apart.
    SetSetting(u"InternalCallsTimeoutSecs", kInternalTimeOut.count());
    const auto connect = [](std::initializer_list<Property> extra = {}) {
        auto connection = Connect(extra);
        Require(As<IMessageConnectionConfig>(connection)->put_HttpTimeout(kTimeOut.count()));
        return connection;
    };

    std::vector<Case> cases;
    for (const DWORD old : {0, 1}) {
        // Must come before the connections of its round are made. The calls run after the loop,
        // with the setting left at 1, so a connection has to keep the kind it was created with.
        SetSetting(u"UseOldWininetWrapper", old);
        const std::string kind = old ? "old " : "";
        for (const auto& [name, call] : Calls()) {
            // The older connection downloads no batches.
            const HRESULT expected = old && name.starts_with("DownloadMany") ? S_FALSE : kTimedOut;
            cases.push_back({kind + name, connect(), body.Url(), call, expected});
        }
        for (const char* name : {"GetFile", "GetFile2", "Send"}) {
            cases.push_back({kind + name + " of a slow head", connect(), head.Url(), Calls().at(name), kTimedOut});
            cases.push_back(
                {kind + name + " of a silent server", connect(), silent.Url(), Calls().at(name), kTimedOut});
        }

        // The token service is the server that trickles its body, so no token ever arrives
        // complete.
        const auto signingIn = [&] {
            return connect(
                {{u"TOKENSERVICEURL", body.base}, {u"AdminURL", body.base}, {u"USER", "u"}, {u"PASSWORD", "p"}});
        };
        // Has no URL because only the token service is contacted. The request is the connection's
        // own, hence the longer bound.
        cases.push_back({kind + "RefreshToken",
                         signingIn(),
                         {},
                         [](auto& c, auto&, auto&) { return As<IMessageConnectionImpl>(ComPtr(&c))->RefreshToken(); },
                         kTimedOut,
                         kInternalTimeOut});
        // Here the token request is part of a GetFile and must fit into that call's one second:
        // running for its own two seconds would break the limit of under two checked below.
        cases.push_back(
            {kind + "GetFile with a new token", signingIn(), refusing.Url(), Calls().at("GetFile"), kTimedOut});
    }

    RunOnThreads(static_cast<int>(cases.size()), [&](int index) {
        const Case& tried = cases[index];
        // A folder for each index, such as calls/17/, ties a leftover to the case that made it.
        const std::string folder = ScratchPath("calls/" + std::to_string(index) + "/");
        std::filesystem::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_RESULT(tried.call(*tried.connection, tried.url, folder), tried.expected) << tried.name;
        // One second of slack: a call bounded by one second must return in under two, RefreshToken
        // in under three.
        EXPECT_LT(std::chrono::steady_clock::now() - start, tried.timeOut + std::chrono::seconds(1)) << tried.name;
        // Neither an unfinished output nor a temporary file may outlive the failed call.
        EXPECT_EQ(Contents(folder), std::vector<std::string>()) << tried.name;
    });
}

// Looks into the folder in the middle of a download that will time out, and once more after it.
TEST(TimeOutThreads, ADownloadIsNeverSeenHalfWritten) {
    const Server body(Trickle("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", "x"));
    const std::string folder = ScratchPath("in/");
    std::filesystem::create_directories(folder);
    // Gives the download an existing file to replace.
    WriteFile(folder + "out", "old");
    const auto connection = Connect({{u"HTTPTIMEOUT", 3}});
    std::thread download([&] { EXPECT_RESULT(connection->GetFile2(body.Url(), PathText(folder + "out")), kTimedOut); });
    // Half of the three seconds: the download has begun and cannot have timed out yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::vector<std::string> during = Contents(folder);
    // Must precede the ASSERT below, which returns from the test when it fails; destroying a
    // thread that was not joined ends the process.
    download.join();
    ASSERT_EQ(during.size(), 1u);
    // The one entry is the temporary file, so the old "out" has already gone while the new content
    // arrives under another name.
    EXPECT_TRUE(during[0].starts_with(".out.") && during[0].ends_with(".tmp")) << during[0];
    // After the time-out the temporary file is removed and the old content is not brought back.
    EXPECT_EQ(Contents(folder), std::vector<std::string>());
}

}  // namespace
}  // namespace vemo::test
