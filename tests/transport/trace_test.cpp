// Support staff and their scripts search the trace for these labels.
#include <sstream>

#include "servers.h"
#include "vemo/json.h"

namespace vemo::test {
namespace {

/// The labels of a log, joined by "|". A block between two "---" lines is "(state)" or "(request)".
std::string LabelsOf(const std::string& log) {
    // Ends the prefix of a trace line; what follows is the label, often with " : " and a value.
    constexpr std::string_view kComponent = "][MessageConnection]: ";
    std::string labels;
    bool inBlock = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Skips lines without a prefix, such as the later lines of a value that spans several.
        if (!line.starts_with('[')) continue;
        line.erase(0, line.find(kComponent) + kComponent.size());
        if (line.starts_with("---")) {
            // A "---" line opens a block unless it begins with "--- End". The block adds one label
            // when it opens, and its lines are left out because their content varies.
            inBlock = !line.starts_with("--- End");
            if (inBlock) labels += line == "--- Http Request log ---" ? "|(request)" : "|(state)";
        } else if (!inBlock) {
            // "Send: StatusCode : 200" becomes "Send: StatusCode". Without " : " the search gives
            // npos, and the whole line is the label.
            labels += '|' + line.substr(0, line.find(" : "));
        }
    }
    // Drops the leading bar; on an empty string this does nothing.
    return labels.erase(0, 1);
}

// The path chooses the answer. Named paths must be tested first, as stoi throws on text without
// leading digits. It stops at the first other character, so "/498?token=T" still gives 498. The
// text "page" is neither XML nor JSON, which the rows with failing conversions need.
std::string AnswerByPath(const Seen& seen) {
    if (seen.target.starts_with("/echo")) return Answer(200, seen.body);
    if (seen.target.starts_with("/object")) return Json("{}");
    if (seen.target.starts_with("/array")) return Json("[]");
    if (seen.target.starts_with("/error")) return Json(R"({"error":{"code":404,"message":"gone"}})");
    return Answer(std::stoi(seen.target.substr(1)), "page", "WWW-Authenticate: Basic\r\n");
}

// Ignores what it is told and returns 0 throughout; the rows check only what the library writes.
// It keeps no state, so one object serves several rows.
struct Deaf final : CDownloadManyCallback {
    LONG OnRequestStarted(const String&, ByteRange) noexcept override { return 0; }
    LONG OnResponse(bool, String, Response&, ByteRange) noexcept override { return 0; }
    LONG OnFileDownloaded(LONG, const String&, const String&) noexcept override { return 0; }
    void OnCompleted() noexcept override {}
};

// One row of the table: what to run and the labels it must leave, in order.
struct Case {
    std::function<void()> call;
    /// "@" stands for `operation`.
    std::string operation, labels;
};

// Replaces each "@" before comparing: with the operation MultipartPost, "@Basic: Empty URL" means
// "MultipartPostBasic: Empty URL".
void ExpectLabels(const std::string& logPath, const Case& row) {
    std::string expected;
    for (const char c : row.labels) expected += c == '@' ? row.operation : std::string(1, c);
    // Emptied right before the call, so that the log holds the lines of this row alone.
    WriteFile(logPath, "");
    row.call();
    EXPECT_EQ(LabelsOf(ReadFile(logPath)), expected);
}

// Runs in a process of its own because it switches on the log and changes settings. Connections,
// dialog and table are built first, then the rows are run one by one against the same log file.
TEST(Trace, EachOperationWritesItsLabels) {
    InFreshProcess([] {
        // VEMO_HOME must be set, since a string cannot be made from a null pointer.
        const std::string home = std::getenv("VEMO_HOME");
        // The presence of this file turns the log on, so it is written before the first connection
        // is made.
        WriteFile(home + "/enable_log.txt", "");
        const Server server(AnswerByPath);
        const BString ok = server.Url("/200"), missing = server.Url("/404"), refused = server.Url("/498");
        const BString object = server.Url("/object"), array = server.Url("/array"), error = server.Url("/error");
        const BString file = PathText(home + "/out");
        const std::vector<String> urls{String(ok.view())};

        const auto plain = Connect();
        const auto binary = Connect({{u"MESSAGEFORMAT", 2}});
        // Has both a token and custom parameters, which adds the label "Custom parameters added"
        // to its rows.
        const auto token = Connect({{u"externalToken", "T"}, {u"CustomParameters", "f=json"}});
        const auto stubborn = Connect({{u"externalToken", "T"}});
        const auto caching = Connect();
        // Neither may renew its token, but `stubborn` has one and `caching` has none. That is why
        // a refusal reads 'invalid token' for the first and 'missing token' for the second.
        for (const auto& connection : {stubborn, caching})
            As<IMessageConnectionImpl>(connection)->put_DisableTokenRefresh(VARIANT_TRUE);
        As<IMessageConnectionImpl>(caching)->put_UseInMemoryCache(VARIANT_TRUE);
        // Comes after the other connections so that only `old` is of the older kind. Moved further
        // up, it would change the labels of the other rows.
        SetSetting(u"UseOldWininetWrapper", 1);
        const auto old = As<ICPPMessageConnection>(Connect());
        // `rest` and `cpp` are further interfaces of `plain`, so their rows share its state.
        const auto rest = As<IMessageConnectionREST>(plain);
        const auto cpp = As<ICPPMessageConnection>(plain);
        // Accepts the first time and cancels from then on. The row for "/401" uses up both: after
        // the first it tries again, is refused again, and then fails. A new row that prompts would
        // shift this count.
        const ScopedClass dialog = OfferDialog(
            CLSID_ConnectDialog, [shown = 0](IPropertySet&) mutable { return ++shown == 1 ? S_OK : E_ABORT; });

        const auto call = Get(plain, &IMessageConnection::CreateMessage);
        const auto binaryCall = Get(binary, &IMessageConnection::CreateMessage);
        // `binaryCall` is left without a name; its row gets as far as loading the answer all the
        // same.
        call->put_Name(u"FindResponse"_bstr);
        const auto parts = Create<IPropertySetArray>(CLSID_PropertySetArray);
        parts->Add(Properties({{u"partName", "a"}, {u"partValue", "b"}}).get());
        // Only places for the calls to write to; what they receive is not checked.
        ComPtr<ISystemMessage> message;
        ComPtr<IStream> body;
        ComPtr<IJSONObject> jsonObject;
        ComPtr<IJSONArray> jsonArray;
        ComPtr<IUnknown> json;
        std::unordered_map<String, Response> responses;
        Deaf deaf;

        // Pieces shared by the rows below. One that ends in a bar expects another label after it,
        // the others are complete or get their bar from the row.
        const std::string entry = "@: Entry|(state)|";
        const std::string tried = "MessageConnection::SetTokenAndReferer|statusCode|";
        const std::string basic = tried + "CheckHTTPStatusCode";
        const std::string sent = entry + basic + "|@: SendBasic called";
        // A REST call writes the state twice, followed by the request as a block of its own.
        const std::string restSent = entry + "(state)|(request)|" + basic + "|@: SendRESTRequestImpl called";
        // Stops in the middle of a label on purpose. Without parts the trace has
        // "MultipartPostBasic Parts"; with them the rows append "Count" to make
        // "MultipartPostBasic PartsCount".
        const std::string multipart =
            "MultipartPost: Entry|(state)|MultipartPostBasic: Entry|MultipartPostBasic|MultipartPostBasic URL|"
            "MultipartPostBasic Parts";
        const std::string posted =
            multipart + "Count|MultipartPostBasic: SetTokenAndReferer|MultipartPostBasic StatusCode|";
        // The REST variant goes through MultipartPost, so the labels of the inner call stand
        // between its own.
        const std::string restPosted = entry + posted + "MultipartPostBasic: Success|@: MultipartPost called";
        const std::string prompted = entry + "@: Initial statusCode|";
        // Also begins inside a label, after "Request failed with 'invalid" or "'missing". The
        // server's address is part of that label, so the text can only be put together at run
        // time.
        const std::string noRetry = " token' with no re-attempt: " + server.base + "/498|CheckHTTPStatusCode|@: Failed";
        const std::string downloaded = "|@: DownloadManyStreams returned|@: Exit";

        // The order matters, since the rows share connections, cache and dialog. The same
        // DownloadManyStreams call on `caching` appears twice: the first fills the cache, the
        // second is answered from it alone. Rows with null or empty arguments show how far a call
        // gets before it gives up: Send without an output pointer stops before it writes the
        // state, Delete only after.
        const Case cases[] = {
            {[&] { plain->Send(nullptr, nullptr, nullptr); }, "Send", "@: Entry|@: Invalid arguments"},
            {[&] { plain->Send(ok, nullptr, message.put()); }, "Send", entry + "@: Empty request"},
            {[&] { plain->Send(server.Url("/echo"), call.get(), message.put()); }, "Send",
             sent + "|@: StatusCode|@: Success"},
            {[&] { plain->Send(ok, call.get(), message.put()); }, "Send", sent + "|@: StatusCode|@: ReadXML failed"},
            {[&] { binary->Send(ok, binaryCall.get(), message.put()); }, "Send",
             sent + "|@: StatusCode|@: Load failed"},
            {[&] { plain->Send(missing, call.get(), message.put()); }, "Send", sent + "|@: SendBasic failed"},
            {[&] { plain->SendRaw(ok, nullptr, nullptr); }, "SendRaw", "@: Entry|@: Invalid arguments"},
            {[&] { plain->SendRaw(ok, nullptr, body.put()); }, "SendRaw", entry + "@: Empty request"},
            {[&] { plain->SendRaw(missing, StreamOf("x").get(), body.put()); }, "SendRaw",
             sent + "|@: SendBasic failed"},
            {[&] { plain->Delete(ok, nullptr); }, "Delete", entry + "@: Invalid arguments"},
            {[&] { plain->Delete(ok, body.put()); }, "Delete", sent + "|@: Success"},
            {[&] { plain->Delete(missing, body.put()); }, "Delete", sent + "|@: SendBasic failed"},

            {[&] { plain->MultipartPost(ok, nullptr, body.put()); }, "MultipartPost",
             multipart + "|@Basic: Invalid arguments|@: Failed"},
            {[&] { plain->MultipartPost(ok, parts.get(), nullptr); }, "MultipartPost",
             multipart + "Count|@Basic: Invalid arguments|@: Failed"},
            {[&] { plain->MultipartPost(u""_bstr, parts.get(), body.put()); }, "MultipartPost",
             multipart + "Count|@Basic: Empty URL|@: Failed"},
            {[&] { plain->MultipartPost(missing, parts.get(), body.put()); }, "MultipartPost",
             posted + "@Basic: CheckHTTPStatusCode failed|@: Failed"},
            {[&] { token->MultipartPost(refused, parts.get(), body.put()); }, "MultipartPostBasic",
             multipart + "Count|@: SetTokenAndReferer|@: Custom parameters added|@ StatusCode|@: RefreshAuthToken "
                         "attempt|MultipartPost: Failed"},

            {[&] { Fetch(token, refused); }, "GetFile", entry + tried + "RefreshAuthToken failed|@: Failed"},
            {[&] { Fetch(stubborn, refused); }, "GetFile", entry + tried + "Request failed with 'invalid" + noRetry},
            {[&] { Fetch(caching, refused); }, "GetFile", entry + tried + "Request failed with 'missing" + noRetry},
            {[&] { plain->GetFile2(missing, file); }, "GetFile2", entry + basic + "|@: Failed"},
            {[&] { plain->GetFileWithRange(ok, 5, 5, file); }, "GetFileWithRange", entry + "@: Failed"},
            {[&] { plain->GetFileWithRangeStream(ok, 0, 1, body.put()); }, "GetFileWithRangeStream", entry + basic},
            {[&] { plain->GetFileWithPrompt(ok, nullptr); }, "GetFileWithPrompt", entry + "@: Invalid arguments"},
            {[&] { plain->GetFileWithPrompt(ok, PathText(home + "/no/out")); }, "GetFileWithPrompt",
             entry + "@: Output directory invalid"},
            {[&] { plain->GetFileWithPrompt(ok, file); }, "GetFileWithPrompt", prompted + "@: Exit"},
            {[&] { token->GetFileWithPrompt(refused, file); }, "GetFileWithPrompt",
             prompted + "@: RefreshAuthToken failed"},
            {[&] { plain->GetFileWithPrompt(server.Url("/401"), file); }, "GetFileWithPrompt",
             prompted + "@: Dialog retry statusCode|@: Connect dialog failed"},

            {[&] { cpp->DownloadManyStreams(&deaf, {}, nullptr, false, {}, 0); }, "DownloadManyStreams",
             entry + "@: No URLs to process"},
            {[&] { As<ICPPMessageConnection>(token)->DownloadManyStreams(&deaf, urls, nullptr, false, {}, 0); },
             "DownloadManyStreams", entry + "@: Custom parameters added|@: Using direct download" + downloaded},
            {[&] { As<ICPPMessageConnection>(caching)->DownloadManyStreams(&deaf, urls, nullptr, false, {}, 0); },
             "DownloadManyStreams", entry + "@: Using in-memory cache|@: Downloading remaining URLs" + downloaded},
            {[&] { As<ICPPMessageConnection>(caching)->DownloadManyStreams(&deaf, urls, nullptr, false, {}, 0); },
             "DownloadManyStreams",
             entry + "@: Using in-memory cache|@: Response from cache|@: All responses fetched from cache"},
            {[&] { old->DownloadManyStreamsSync(urls, responses); }, "DownloadManyStreams",
             "@Sync: Entry|(state)|@Sync: @ called|" + entry + "@: HttpConnectionWinInetEx cast failed|@Sync: Exit"},
            {[&] {
                 // One pair of URL and target file. The row's "@: @ called" reads
                 // "DownloadManyFiles: DownloadManyFiles called".
                 cpp->DownloadManyFiles(&deaf, {{urls[0], String(file.view())}}, nullptr, false, {}, 0);
             },
             "DownloadManyFiles", entry + "@: @ called|@: Exit"},

            {[&] { rest->SendRESTRequest(array, vemoHttpGet, nullptr, jsonObject.put()); }, "SendRESTRequest",
             restSent + "|@: ConvertToJsonObject failed"},
            {[&] { rest->SendRESTRequest2(object, vemoHttpGet, nullptr, jsonArray.put()); }, "SendRESTRequest2",
             restSent + "|@: ConvertToJsonArray failed"},
            {[&] { rest->SendRESTRequest3(ok, vemoHttpGet, nullptr, body.put()); }, "SendRESTRequest3",
             restSent + "|@: get_ResponseStream called"},
            {[&] { rest->SendRESTRequest4(array, vemoHttpGet, nullptr, json.put()); }, "SendRESTRequest4",
             restSent + "|@: ConvertToJsonArray called"},
            {[&] { rest->SendRESTRequest4(object, vemoHttpGet, nullptr, json.put()); }, "SendRESTRequest4",
             restSent + "|@: ConvertToJsonObject called"},
            {[&] { rest->SendRESTRequest4(ok, vemoHttpGet, nullptr, json.put()); }, "SendRESTRequest4",
             restSent + "|@: Conversion to JSON failed"},
            {[&] { cpp->GetOrPostRESTRequestArray(missing, nullptr, jsonArray.put()); }, "SendRESTRequest2",
             "GetOrPostRESTRequest(IJSONArray): Entry|(state)|" + restSent +
                 "|@: SendRESTRequestImpl failed|GetOrPostRESTRequest(IJSONArray): Failed"},
            {[&] { rest->SendMultipartPostRequest(ok, nullptr, nullptr); }, "SendMultipartPostRequest",
             entry + "@: Invalid arguments"},
            {[&] { rest->SendMultipartPostRequest(object, parts.get(), nullptr); }, "SendMultipartPostRequest",
             restPosted + "|@: Success"},
            {[&] { rest->SendMultipartPostRequest(array, parts.get(), jsonObject.put()); }, "SendMultipartPostRequest",
             restPosted + "|@: ConvertToJsonObject failed"},
            {[&] { rest->SendMultipartPostRequest(error, parts.get(), nullptr); }, "SendMultipartPostRequest",
             entry + posted +
                 "Response Error: statusCode = 200, errorMessage = gone|MultipartPostBasic: Success|@: MultipartPost "
                 "called|@: REST error detected"},
        };
        // The name contains the process id, so it has to be built in the process that writes the
        // log.
        const std::string log = home + "/ziveda_log_" + std::to_string(getpid()) + ".log";
        for (const Case& row : cases) ExpectLabels(log, row);
        // LabelsOf leaves out what a state block contains, so one of its lines is looked for here.
        // The log still holds the last row, whose call wrote such a block.
        EXPECT_NE(ReadFile(log).find("]: m_msgFormat: : "), std::string::npos);
    });
}

}  // namespace
}  // namespace vemo::test
