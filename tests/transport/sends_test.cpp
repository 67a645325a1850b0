#include <arpa/inet.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "servers.h"
#include "support/faults.h"
#include "vemo/json.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

std::string Echo(const Seen& seen) { return Answer(200, seen.body); }
std::string StatusOfPath(const Seen& seen) { return Answer(std::stoi(seen.target.substr(1)), "page"); }

TEST(Sends, StatusesHaveTheirCodesAndTexts) {
    const Server server(StatusOfPath);
    const auto connection = Connect();
    const std::tuple<const char*, HRESULT, StringView> cases[] = {
        {"/399", S_OK, u""},
        {"/404", E_HTTP_NOT_FOUND, u"No resource could be found at that address. (status code 404)."},
        {"/450", E_FAIL, u"Client Error"},
        {"/599", E_FAIL, u"Server Error"},
        {"/600", E_FAIL, u"Unidentified Error"}};
    for (const auto& [path, code, text] : cases) {
        const Fetched fetched = Fetch(connection, server.Url(path));
        EXPECT_RESULT(fetched.result, code);
        EXPECT_EQ(fetched.body, "page");
        EXPECT_EQ(TakeErrorDescription(), text);
    }
    EXPECT_EQ(server.Connections(), 1u);
    // With no way to sign in, a renewal finds no token and is no failure: the request goes out four times.
    EXPECT_RESULT(Fetch(connection, server.Url("/499")).result, ResultCode(0x8004531A));
    EXPECT_EQ(server.Requests().size(), std::size(cases) + 4);
    EXPECT_RESULT(Fetch(connection, u"ftp://127.0.0.1/"_bstr).result, ResultCode(0x8004530C));
    ComPtr<IErrorInfo> error;
    ASSERT_OK(GetErrorInfo(0, error.put()));
    EXPECT_EQ(Get(error, &IErrorInfo::GetSource), u"\"vemo.MessageConnection\"");
    EXPECT_RESULT(As<IMessageConnectionImpl>(connection)->NotImplemented(), E_NOTIMPL);
    EXPECT_EQ(Get(connection, &IMessageConnectionImpl::GetHttpStatusFromHResult, ResultCode(0x80045321)), 422);
}

TEST(Sends, EveryRowOfTheStatusTableHasItsCodeAndText) {
    const std::tuple<LONG, HRESULT, StringView> rows[] = {
        {1, ResultCode(0x8004530C), u"The URL you passed in uses a protocol that is not supported."},
        {3, ResultCode(0x8004530D), u"The URL was not properly formatted."},
        {5, ResultCode(0x8004530E), u"Couldn't resolve proxy. The given proxy host could not be resolved."},
        {6, ResultCode(0x8004530F), u"Couldn't resolve host. The given remote host was not resolved."},
        {7, ResultCode(0x80045310), u"Failed to connect() to host or proxy."},
        {28, ResultCode(0x80045317), u"The server took too long to answer. The client has timed out."},
        {35, ResultCode(0x80045314), u"A problem occurred somewhere in the SSL/TLS handshake."},
        {51, ResultCode(0x80045315), u"The remote server's SSL certificate was deemed not OK."},
        {60, ResultCode(0x80045313), u"Problem with the CA cert (invalid path / access rights)"},
        {204, ResultCode(0x80045312),
         u"Server has received the request but there is no content to be given for the request."},
        {400, ResultCode(0x80045301), u"Bad syntax in request."},
        {401, ResultCode(0x80045302), u"Client tried to access password-protected page without proper authorization."},
        {403, ResultCode(0x80045303), u"Access to this resource is forbidden, regardless of authorization."},
        {404, ResultCode(0x80045304), u"No resource could be found at that address."},
        {405, ResultCode(0x80045305),
         u"The request method (GET, POST, etc.) was not allowed for this particular resource."},
        {406, ResultCode(0x8004531D),
         u"The server is not capable of generating the response which has the content characteristics requested by "
         u"the client (e.g. encoding)."},
        {407, ResultCode(0x80045306),
         u"Client tried to access password-protected proxy server without proper authorization."},
        {408, ResultCode(0x80045307), u"The client took too long to send the request."},
        {413, ResultCode(0x80045311), u"Request Entity Too Large."},
        {422, ResultCode(0x80045321),
         u"The request was well-formed but was unable to be followed due to semantic errors."},
        {429, ResultCode(0x80045322), u"Too Many Requests."},
        {498, ResultCode(0x80045319), u"Token-based authentication failure."},
        {499, ResultCode(0x8004531A), u"Authentication token required."},
        {500, ResultCode(0x80045308), u"Internal server error."},
        {501, ResultCode(0x80045309), u"Server doesn't support functionality to fulfill request."},
        {502, ResultCode(0x8004530A), u"Bad Gateway."},
        {503, ResultCode(0x8004530B), u"Service Unavailable."},
        {504, ResultCode(0x80045320), u"Gateway Timeout."},
        {505, ResultCode(0x8004531C), u"HTTP Version Not Supported."},
        {1000, ResultCode(0x80045316),
         u"There was an error accessing the output file provided for an http GET operation."},
        {1001, ResultCode(0x80045318), u"Client ran out of memory while reading response."}};
    const Server server(StatusOfPath);
    const auto connection = Connect();
    As<IMessageConnectionImpl>(connection)->put_DisableTokenRefresh(VARIANT_TRUE);
    for (const auto& [status, code, text] : rows) {
        EXPECT_EQ(Get(connection, &IMessageConnectionImpl::GetHttpStatusFromHResult, code), status) << status;
        if (status < 400 || status > 599) continue;
        EXPECT_RESULT(Fetch(connection, server.Url("/" + std::to_string(status))).result, code);
        EXPECT_EQ(TakeErrorDescription(), String(text) + ToUtf16(" (status code " + std::to_string(status) + ")."));
    }
    LONG status = -1;
    EXPECT_RESULT(As<IMessageConnectionImpl>(connection)->GetHttpStatusFromHResult(E_FAIL, &status), E_FAIL);
    EXPECT_EQ(status, 0);
}

TEST(Sends, MissingArgumentsGiveTheCodesThatEachSendAlwaysGave) {
    const auto connection = Connect();
    const auto parts = Create<IPropertySetArray>(CLSID_PropertySetArray);
    ComPtr<IStream> body;
    ComPtr<ISystemMessage> message;
    VARIANT_BOOL ok = VARIANT_FALSE;
    const BSTR url = u"http://127.0.0.1:1/"_bstr;
    const std::pair<HRESULT, HRESULT> cases[] = {
        {connection->putref_ConnectionProperties(nullptr), E_INVALIDARG},
        {connection->Send(nullptr, nullptr, message.put()), E_INVALIDARG},
        {connection->Send(url, nullptr, nullptr), E_INVALIDARG},
        {connection->CheckUrl(nullptr, &ok), E_INVALIDARG},
        {connection->CheckUrl(url, nullptr), E_INVALIDARG},
        {connection->MultipartPost(u""_bstr, parts.get(), body.put()), E_INVALIDARG},
        {connection->SendRaw(nullptr, nullptr, body.put()), E_POINTER},
        {connection->SendRaw(url, nullptr, nullptr), E_POINTER},
        {connection->Delete(nullptr, body.put()), E_POINTER},
        {connection->Delete(url, nullptr), E_POINTER},
        {connection->MultipartPost(nullptr, parts.get(), body.put()), E_POINTER},
        {connection->MultipartPost(url, nullptr, body.put()), E_POINTER},
        {connection->MultipartPost(url, parts.get(), nullptr), E_POINTER},
        {connection->CreateMessage(nullptr), E_POINTER}};
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_RESULT(cases[i].first, cases[i].second) << i;
}

TEST(Sends, ATokenRefusalInsideA200FailsTheCallButNotTheAnswerNorAFile) {
    const Server server([](const Seen&) { return Json(R"({"error":{"code":498}})"); });
    const auto connection = Connect();
    As<IMessageConnectionImpl>(connection)->put_DisableTokenRefresh(1);
    ComPtr<IHttpResponse> response;
    EXPECT_RESULT(
        As<IMessageConnectionHttp>(connection)->SendHttpRequest(Request(server.Url()).get(), nullptr, response.put()),
        kInvalidToken);
    EXPECT_EQ(Get(response, &IHttpResponse::get_StatusCode), 200);
    EXPECT_OK(connection->GetFile2(server.Url(), PathText(ScratchPath("out"))));
}

TEST(Sends, MessagesTravelInBothFormats) {
    const Server server([](const Seen& seen) { return Answer(seen.target == "/fault" ? 500 : 200, seen.body); });
    for (const auto& [format, type] : {std::pair{1, "text/xml"}, {2, "application/octet-stream"}}) {
        const auto connection = Connect({{u"MESSAGEFORMAT", format}});
        const auto call = Get(connection, &IMessageConnection::CreateMessage);
        ASSERT_OK(call->put_Name(u"FindResponse"_bstr));
        ASSERT_OK(Get(call, &ISystemMessage::get_Parameters)->AddString(u"place"_bstr, u"Zürich"_bstr));
        ComPtr<ISystemMessage> answer;
        ASSERT_OK(connection->Send(server.Url(), call.get(), answer.put()));
        EXPECT_EQ(Get(Get(answer, &ISystemMessage::get_Parameters), &IXMLSerializeData::GetString, 0), u"Zürich");
        EXPECT_EQ(server.Last().Header("Content-Type"), type);
        EXPECT_EQ(server.Last().Header("SOAPAction"), "\"\"");
        EXPECT_RESULT(connection->Send(server.Url("/fault"), call.get(), answer.put()), ResultCode(0x80045308));
        EXPECT_FALSE(answer);
        EXPECT_RESULT(connection->Send(server.Url(), nullptr, answer.put()), ResultCode(0x80045312));
    }
}

// A server of SOAP 1.1 sends each fault with status 500: the call keeps that code, and says what the fault says.
TEST(Sends, ASoapFaultGivesItsTextToTheFailure) {
    const auto envelope = [](std::string_view body) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope "
               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n  <soap:Body>\n    " +
               std::string(body) + "\n  </soap:Body>\n</soap:Envelope>\n";
    };
    const std::string fault =
        "<soap:Fault>\n      <faultcode>soap:Server</faultcode>\n      <faultstring>Layer 'Roads' &lt;main&gt; does "
        "not "
        "exist.</faultstring>\n      <detail><code>-2147467259</code></detail>\n    </soap:Fault>";
    const std::map<std::string, std::string> answers = {
        {"/fault", envelope(fault)},
        {"/no-text", envelope("<soap:Fault><faultcode>soap:Server</faultcode></soap:Fault>")},
        {"/call", envelope("<m:FindResponse xmlns:m=\"urn:m\"><place>here</place></m:FindResponse>")},
        {"/page", "<html><body>Internal error</body></html>"}};
    const Server server([&](const Seen& seen) {
        return Answer(500, answers.at(seen.target), "Content-Type: text/xml; charset=utf-8\r\n");
    });
    constexpr StringView kStatusText = u"Internal server error. (status code 500).";
    const std::tuple<int, DWORD, const char*, StringView> cases[] = {
        {1, 0, "/fault", u"Layer 'Roads' <main> does not exist."},
        {1, 0, "/no-text", kStatusText},
        {1, 0, "/call", kStatusText},
        {1, 0, "/page", kStatusText},
        {2, 0, "/fault", kStatusText},   // Binary messages are not SOAP.
        {1, 1, "/fault", kStatusText}};  // The old connection reads no body after a failure status.
    for (const auto& [format, old, path, text] : cases) {
        SetSetting(u"UseOldWininetWrapper", old);
        const auto connection = Connect({{u"MESSAGEFORMAT", format}});
        const auto call = Get(connection, &IMessageConnection::CreateMessage);
        ASSERT_OK(call->put_Name(u"Find"_bstr));
        ComPtr<ISystemMessage> answer;
        EXPECT_RESULT(connection->Send(server.Url(path), call.get(), answer.put()), ResultCode(0x80045308)) << path;
        EXPECT_FALSE(answer);
        ComPtr<IErrorInfo> error;
        ASSERT_OK(GetErrorInfo(0, error.put()));
        EXPECT_EQ(Get(error, &IErrorInfo::GetDescription), text) << format << ' ' << old << ' ' << path;
        EXPECT_EQ(Get(error, &IErrorInfo::GetSource), u"\"vemo.MessageConnection\"");
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

TEST(Sends, RawPostHasItsUrlAndHeadersAndNoInjectedOnes) {
    const Server server(Echo);
    ComPtr<IStream> body;
    const auto connection = Connect({{u"CONTENTTYPE", "Content-Type: a/b\r\n"}, {u"CustomParameters", "f=json"}});
    ASSERT_OK(connection->SendRaw(server.Url("/a b?x=é"), StreamOf("raw").get(), body.put()));
    EXPECT_EQ(Text(body.get()), "raw");
    EXPECT_EQ(server.Last().target, "/a%20b?x=%C3%A9&f=json");
    EXPECT_EQ(server.Last().Header("Content-Type"), "a/b");

    for (const char16_t* name : {u"CONTENTTYPE", u"referer"})
        EXPECT_RESULT(Connect({{name, "A: b\r\nEvil: 1"}})->SendRaw(server.Url(), StreamOf("x").get(), body.put()),
                      E_INVALIDARG);
    EXPECT_EQ(server.Requests().size(), 1u);

    EXPECT_EQ(Get(connection, &IMessageConnection::CheckUrl, server.Url().get()), VARIANT_TRUE);
    EXPECT_EQ(server.Last().method, "POST");
    EXPECT_EQ(server.Last().Header("Content-Type"), "text/html");
    EXPECT_EQ(server.Last().body, "");
}

TEST(Sends, EachRequestOnOneSocketCarriesOnlyItsOwnMethodHeadersAndBody) {
    const Server server(Echo);
    const auto connection = Connect();
    struct Step {
        LONG method;
        const char* sent;
        std::string_view body;
        BSTR header;
    };
    // Repeats share a handle's options, and any difference must leave nothing of the request before.
    const Step steps[] = {
        {vemoHttpPost, "POST", "first", u"X-One: 1"_bstr},
        {vemoHttpGet, "GET", "", nullptr},
        {vemoHttpGet, "GET", "", nullptr},
        {vemoHttpPut, "PUT", "third", u"X-Two: 2"_bstr},
        {vemoHttpPut, "PUT", "THIRD", u"X-Two: 2"_bstr},
        {vemoHttpPut, "PUT", "fourth", u"X-One: 1"_bstr},
        {vemoHttpHead, "HEAD", "", nullptr},
        {vemoHttpDelete, "DELETE", "", u"X-Two: 2"_bstr},
        {vemoHttpGet, "GET", "", nullptr},
    };
    for (const Step& step : steps) {
        const Fetched answer = Send(connection, Request(server.Url(), step.method, step.body, step.header));
        const Seen seen = server.Last();
        EXPECT_OK(answer.result);
        EXPECT_EQ(seen.method, step.sent);
        EXPECT_EQ(seen.body, step.body);
        EXPECT_EQ(seen.Has("Content-Length"), !step.body.empty()) << seen.head;
        for (const char* name : {"X-One", "X-Two"})
            EXPECT_EQ(seen.Has(name), step.header && View(step.header).starts_with(ToUtf16(name))) << seen.head;
    }
    EXPECT_EQ(server.Connections(), 1u);
}

TEST(Sends, AConnectionTakesItsCookiesAlongWhenItEnds) {
    const Server server([](const Seen& seen) {
        return Answer(200, seen.Header("Cookie"), seen.target == "/in" ? "Set-Cookie: id=1\r\n" : "");
    });
    for (int user = 0; user < 2; ++user) {
        const auto connection = Connect();
        EXPECT_EQ(Fetch(connection, server.Url("/")).body, "") << user;
        Fetch(connection, server.Url("/in"));
        EXPECT_EQ(Fetch(connection, server.Url("/")).body, "id=1") << user;
    }
}

TEST(Sends, GenericRequestChecksBeforeItDeletesAndSendsAnyMethodToAFile) {
    const Server server(Echo);
    const auto connection = Connect();
    const std::string file = ScratchPath("out");
    WriteFile(file, "old");
    EXPECT_RESULT(Send(connection, Request(server.Url(), 5), {{u"RESPONSE_TYPE", 1}, {u"OUTPUT_FILE", file}}).result,
                  E_NOTIMPL);
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_OK(
        Send(connection, Request(server.Url(), vemoHttpPut, "new"), {{u"RESPONSE_TYPE", 1}, {u"OUTPUT_FILE", file}})
            .result);
    EXPECT_EQ(server.Last().method, "PUT");
    EXPECT_EQ(ReadFile(file), "new");
}

TEST(Sends, RestAnswersAreParsedAndErrorsReported) {
    const Server server([](const Seen& seen) {
        return Json(seen.target == "/error" ? R"({"error":{"code":404,"message":"gone"}})" : "[1,2]");
    });
    const auto connection = Connect();
    ComPtr<IJSONObject> error;
    EXPECT_RESULT(As<IMessageConnectionREST>(connection)
                      ->SendRESTRequest(server.Url("/error"), vemoHttpGet, nullptr, error.put()),
                  E_HTTP_NOT_FOUND);
    EXPECT_NE(TakeErrorDescription().find(u"gone"), String::npos);
    EXPECT_TRUE(error);

    for (const auto& [length, method] : {std::pair{10, "GET"}, {2084, "POST"}}) {
        const auto parameters = Create<IRESTParameters>(CLSID_RESTParameters);
        ASSERT_OK(parameters->AddString(u"q"_bstr, BString(String(length, u'x'))));
        const auto array =
            Get(connection, &ICPPMessageConnection::GetOrPostRESTRequestArray, server.Url().get(), parameters.get());
        EXPECT_EQ(Get(array, &IJSONArray::get_Count), 2);
        EXPECT_EQ(server.Last().method, method);
    }
    EXPECT_TRUE(As<ICPPMessageConnection>(connection)->CanSendAsGet(BString(String(2077, u'x')), nullptr));
    EXPECT_FALSE(As<ICPPMessageConnection>(connection)->CanSendAsGet(BString(String(2078, u'x')), nullptr));
}

TEST(Sends, AnAnswerThatHoldsNoObjectLeavesNoErrorOfAnEarlierCall) {
    const Server server([](const Seen& seen) {
        if (seen.target == "/error") return Json(R"({"error":{"code":404,"message":"gone"}})");
        return Answer(200, seen.target.substr(1), "Content-Type: " + seen.Header("X-Type") + "\r\n");
    });
    const auto connection = Connect();
    ComPtr<IJSONObject> error;
    // Bodies that no reader takes for an object, with and without the byte of one.
    for (const auto& [type, body] : {std::pair{"text/plain", "ok"}, {"application/json", "[1]"}, {"text/plain", "{"}}) {
        EXPECT_RESULT(As<IMessageConnectionREST>(connection)
                          ->SendRESTRequest(server.Url("/error"), vemoHttpGet, nullptr, error.put()),
                      E_HTTP_NOT_FOUND);
        const auto request =
            Request(server.Url("/" + std::string(body)), vemoHttpGet, {}, BString(u"X-Type: " + ToUtf16(type)));
        EXPECT_EQ(Send(connection, request).body, body);
        EXPECT_EQ(TakeErrorDescription(), u"") << type << ' ' << body;
    }
}

TEST(Sends, MultipartBodyIsWholeAlsoWhenRepeated) {
    int calls = 0;
    const Server server([&](const Seen&) { return ++calls == 1 ? Answer(499) : Json("{}"); });
    WriteFile(ScratchPath("map.bin"), std::string(100'000, 'm') + "0123456789");
    const auto parts = Create<IPropertySetArray>(CLSID_PropertySetArray);
    parts->Add(Properties({{u"partName", "a\"\r\n"}, {u"partValue", "é"}}).get());
    parts->Add(Properties({{u"partName", "b"}, {u"fileToPost", ScratchPath("map.bin")}}).get());
    parts->Add(Properties({{u"partName", "c"},
                           {u"fileToPostChunked", ScratchPath("map.bin")},
                           {u"fileByteOffset", 100'002},
                           {u"fileNumberOfBytesToPost", 3}})
                   .get());
    parts->Add(Properties({{u"partName", "d"}, {u"bytesToPost", Variant(StreamOf("bytes").get())}}).get());
    const auto connection = As<IMessageConnectionREST>(Connect());
    ASSERT_OK(connection->SendMultipartPostRequest(server.Url(), parts.get(), nullptr));

    WriteFile(ScratchPath("mail"),
              "Content-Type: " + server.Last().Header("Content-Type") + "\r\n\r\n" + server.Last().body);
    WriteFile(ScratchPath("read.py"), R"(import email
for part in email.message_from_bytes(open('mail', 'rb').read()).get_payload():
    data = part.get_payload(decode=True)
    print(part.get_param('name', header='content-disposition'), part.get_filename(), len(data), data[-5:].decode()))");
    EXPECT_EQ(RunCommand("python3 read.py"),
              "a%22%0D%0A None 2 é\nb map.bin 100010 56789\nc map.bin 3 234\nd d 5 bytes\n");

    parts->Add(Properties({{u"partName", "e"}, {u"fileToPost", ScratchPath("missing")}}).get());
    EXPECT_RESULT(connection->SendMultipartPostRequest(server.Url(), parts.get(), nullptr), E_FAIL);
    EXPECT_EQ(calls, 2);
}

// A name server of a test's own takes port 53 and a mount over /etc/resolv.conf. In namespaces of its own, a process
// of any user has the rights for both, and no other process sees them.
/// Makes `resolv` the /etc/resolv.conf of this process, in namespaces of its own. Empty on success, or what failed.
std::string UseNameServers(const std::string& resolv) {
    if (std::string failed = EnterOwnNamespaces(); !failed.empty()) return failed;
    WriteFile(ScratchPath("resolv.conf"), resolv);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(ScratchPath("resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return std::string("the mount: ") + strerror(errno);
    return {};
}

// In a process of its own, which alone sees a name server that never answers.
TEST(Sends, ANameThatTakesLongToLookUpKeepsNoCallPastItsTimeOut) {
    if (const std::string refused = NamespacesRefused(); !refused.empty()) GTEST_SKIP() << refused;
    InFreshProcess([] {
        constexpr const char* kServer = "127.0.53.1";
        ASSERT_EQ(UseNameServers(std::string("nameserver ") + kServer + "\noptions timeout:5 attempts:2\n"), "");
        const int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{AF_INET, htons(53), {inet_addr(kServer)}, {}};
        ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << strerror(errno);
        for (const DWORD old : {0, 1}) {
            SetSetting(u"UseOldWininetWrapper", old);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_RESULT(
                Connect({{u"HTTPTIMEOUT", 1}})->GetFile2(u"http://slow.test/"_bstr, PathText(ScratchPath("out"))),
                ResultCode(0x80045317));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << old;
        }
        close(silent);
    });
}

// In a process of its own, which alone sees a name server whose port is closed, so that every look-up fails at once.
// The old connection maps the failure only where it could have asked the user: for HTTPS, with dialogs allowed.
TEST(Sends, TheOldConnectionShowsANameThatDoesNotResolveAsAServerError) {
    if (const std::string refused = NamespacesRefused(); !refused.empty()) GTEST_SKIP() << refused;
    InFreshProcess([] {
        ASSERT_EQ(UseNameServers("nameserver 127.0.54.1\noptions attempts:1\n"), "");
        for (const auto& [old, code] : {std::pair{0u, ResultCode(0x8004530F)}, {1u, ResultCode(0x80045308)}}) {
            SetSetting(u"UseOldWininetWrapper", old);
            EXPECT_RESULT(Connect()->GetFile2(u"https://nowhere.test/"_bstr, PathText(ScratchPath("out"))), code)
                << old;
        }
    });
}

TEST(Sends, BrokenPeersLeaveNoFileAndNameTheCause) {
    const Server server([](const Seen& seen) {
        if (seen.target == "/head") return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Le");
        if (seen.target == "/chunk")
            return std::string(
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nhello\r\n10\r\nabc");
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n") +
               (seen.target == "/cut" ? "Connection: close\r\n" : "") + "\r\nsome";
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(FreePort());
    constexpr StringView kCut = u"The connection ended before the whole answer had come.";
    for (const DWORD old : {0, 1}) {
        SetSetting(u"UseOldWininetWrapper", old);
        const std::tuple<std::string, HRESULT, StringView> cases[] = {
            {server.base + "/cut", E_FAIL, kCut},
            {server.base + "/head", E_FAIL, kCut},
            {server.base + "/chunk", E_FAIL, u"The answer's chunked body was cut short or malformed."},
            {server.base + "/stall", ResultCode(0x80045317), {}},
            {refused, old ? E_FAIL : ResultCode(0x80045310), {}}};
        for (const auto& [url, code, text] : cases) {
            EXPECT_RESULT(Connect({{u"HTTPTIMEOUT", 1}})->GetFile2(PathText(url), PathText(ScratchPath("out"))), code)
                << url;
            const String description = TakeErrorDescription();
            EXPECT_TRUE(text.empty() || description == text) << url << ' ' << ToUtf8(description);
            EXPECT_FALSE(std::filesystem::exists(ScratchPath("out")));
        }
    }
}

// A head over the limit, in one line or in many, fails alike every time; a redirect loop and a head that is no HTTP
// keep their codes, and their error information says what went wrong.
TEST(Sends, AHeadThatCannotBeTakenNamesItsCause) {
    const auto lines = [](std::size_t count, std::size_t size) {
        std::string block;
        for (std::size_t i = 0; i < count; ++i)
            block += "X-" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
        return block;
    };
    const std::map<std::string, std::string> answers = {
        {"/line", Answer(200, "body", lines(1, 150'000))},
        {"/lines", Answer(200, "body", lines(4'000, 100))},
        {"/just-over", Answer(200, "body", lines(210, 1'000))},
        {"/after-a-large-line", Answer(200, "body", lines(190, 1'000) + lines(1, 90'000))},
        {"/loop", Answer(302, {}, "Location: /loop\r\n")},
        {"/colon", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nNo colon here\r\n\r\nok"}};
    constexpr StringView kTooLarge = u"The answer's header block is larger than the client accepts.";
    constexpr StringView kLoop = u"The server redirected the request too often, or to where it may not go.";
    constexpr StringView kMalformed = u"The head of the server's answer is malformed.";
    const std::tuple<const char*, LONG, StringView> cases[] = {{"/line", 1006, kTooLarge},
                                                               {"/lines", 1006, kTooLarge},
                                                               {"/just-over", 1006, kTooLarge},
                                                               {"/after-a-large-line", 1006, kTooLarge},
                                                               {"/loop", 47, kLoop},
                                                               {"/colon", 8, kMalformed}};
    for (const std::string certificate : {"", "good"}) {
        const Server server([&](const Seen& seen) { return answers.at(seen.target); }, certificate);
        for (const DWORD old : {0, 1}) {
            SetSetting(u"UseOldWininetWrapper", old);
            const auto connection = Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}});
            for (const auto& [path, status, text] : cases) {
                const std::string context = server.base + path + (old ? ", old connection" : "");
                for (int round = 0; round < 3; ++round) {
                    EXPECT_RESULT(Fetch(connection, server.Url(path)).result, E_FAIL) << context;
                    EXPECT_EQ(TakeErrorDescription(), text) << context;
                }
                if (old) continue;
                std::unordered_map<String, Response> responses;
                const String url = ToUtf16(server.base + path);
                As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync({url}, responses);
                EXPECT_EQ(responses[url].GetStatusCode(), status) << context;
            }
        }
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

TEST(Sends, OldConnectionKeepsItsWays) {
    SetSetting(u"UseOldWininetWrapper", 1);
    const Server server(StatusOfPath);
    const auto connection = Connect();
    EXPECT_RESULT(Fetch(connection, PathText("https://127.0.0.1:" + std::to_string(FreePort()))).result,
                  ResultCode(0x80045320));
    std::unordered_map<String, Response> responses;
    EXPECT_EQ(As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync({ToUtf16(server.base)}, responses), 0u);

    const auto parts = Create<IPropertySetArray>(CLSID_PropertySetArray);
    parts->Add(Properties({{u"partName", "a"}, {u"partValue", "value"}}).get());
    EXPECT_EQ(Text(Get(connection, &IMessageConnection::MultipartPost, server.Url("/200").get(), parts.get()).get()),
              "page");
    EXPECT_EQ(server.Requests().at(0).body, "");
    EXPECT_TRUE(server.Requests().at(1).Has("value"));
    for (const auto& [path, body] :
         {std::pair{"/404", "(none)"}, {"/306", "(none)"}, {"/308", "(none)"}, {"/307", "page"}})
        EXPECT_EQ(Fetch(connection, server.Url(path)).body, body) << path;

    ComPtr<IHttpResponse> response;
    ASSERT_OK(As<IMessageConnectionHttp>(connection)
                  ->SendHttpRequest(Request(server.Url("/201")).get(), Properties({}).get(), response.put()));
    EXPECT_EQ(Get(response, &IHttpResponse::get_StatusDescription), u"");
}

TEST(Sends, SurviveRefusedAllocationsAndWrites) {
    const Server server(Hello);
    const auto properties = Properties({{u"externalToken", "t"}});
    const BString url = server.Url();
    const BString file = PathText(ScratchPath("out"));
    SweepAllocations([&] {
        ComPtr<IMessageConnection> connection;
        ComPtr<IStream> body;
        RETURN_IF_FAILED(CreateInstanceAs(connection, CLSID_MessageConnection));
        RETURN_IF_FAILED(connection->putref_ConnectionProperties(properties.get()));
        RETURN_IF_FAILED(connection->GetFile(url, body.put()));
        return BytesOf(*Query<IMemoryBlobStream>(body)) == "hello" ? S_OK : kWrongResult;
    });
    SweepWrites([&] {
        const HRESULT result = Connect()->GetFile2(url, file);
        EXPECT_EQ(std::filesystem::exists(ScratchPath("out")), SUCCEEDED(result));
        return result;
    });
}

}  // namespace
}  // namespace vemo::test
