#include <atomic>
#include <filesystem>
#include <numeric>

#include "servers.h"
#include "support/faults.h"

namespace vemo::test {
namespace {

struct Recorder final : CDownloadManyCallback {
    LONG OnRequestStarted(const String& url, ByteRange) noexcept override {
        starts.push_back(FileName(url));
        return 0;
    }
    LONG OnResponse(bool, String url, Response& response, ByteRange) noexcept override {
        results[FileName(url)] = Text(response.GetResponseData());
        return 0;
    }
    LONG OnFileDownloaded(LONG status, const String& url, const String&) noexcept override {
        results[FileName(url)] = std::to_string(status);
        return 0;
    }
    void OnCompleted() noexcept override { ++completions; }
    static std::string FileName(const String& url) { return ToUtf8(url.substr(url.rfind(u'/') + 1)); }

    using Results = std::map<std::string, std::string>;
    Results results;
    std::vector<std::string> starts;
    int completions = 0;
};

ComPtr<IMessageConnection> Caching(std::initializer_list<Property> properties = {}) {
    auto connection = Connect(properties);
    Require(As<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));
    return connection;
}

TEST(Downloads, RangesTagsAndCompressionOverHttp2) {
    const int port = FreePort();
    const std::string content = "0123456789" + std::string(600'000, 'x');
    WriteFile(ScratchPath("www/a.html"), content);
    WriteFile(
        ScratchPath("nginx.conf"),
        "daemon off; master_process off; pid pid; events {} http { access_log off; gzip on; "
        "client_body_temp_path t; proxy_temp_path t; fastcgi_temp_path t; uwsgi_temp_path t; scgi_temp_path t; "
        "server { root www; expires 1h; ssl_certificate good.pem; ssl_certificate_key good.pem; listen 127.0.0.1:" +
            std::to_string(port) + " ssl http2; } }");
    Certificate("good");
    const Daemon nginx("nginx -e stderr -c nginx.conf -p " + ScratchPath(), port);
    const auto connection = Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}});
    const BString url = PathText("https://127.0.0.1:" + std::to_string(port) + "/a.html");
    const std::string file = ScratchPath("out");

    ASSERT_OK(connection->GetFile2(url, PathText(file)));
    EXPECT_NE(Get(connection, &IMessageConnection::GetHttpResponseHeaders).find(u"content-encoding: gzip"),
              String::npos);
    EXPECT_RESULT(connection->GetFileWithRange(url, 5, 5, PathText(file)), E_INVALIDARG);
    EXPECT_TRUE(ReadFile(file) == content);
    ASSERT_OK(connection->GetFileWithRange(url, 2, 4, PathText(file)));
    EXPECT_EQ(ReadFile(file), "234");
    EXPECT_EQ(Text(Get(connection, &IMessageConnection::GetFileWithRangeStream, url.get(), 600'008, -1).get()), "xx");

    const ScopedClock clock{std::chrono::system_clock::time_point()};
    ComPtr<IStream> body;
    BString tag;
    DATE expiry = 0;
    LONG maxAge = 0;
    ASSERT_OK(connection->ConditionalGet(url, u" \"\""_bstr, nullptr, body.put(), &expiry, &maxAge, tag.put()));
    EXPECT_EQ(maxAge, 3600);
    EXPECT_DOUBLE_EQ(expiry, 25569 + 1.0 / 24);
    EXPECT_RESULT(connection->ConditionalGet(url, u"\"old\""_bstr, tag, body.put(), nullptr, nullptr, nullptr),
                  E_HTTP_NOT_MODIFIED);
}

TEST(Downloads, ANegativeFirstAsksForAllAndAFailureHandsOutTheBody) {
    const Server server([](const Seen& seen) {
        return Answer(seen.target == "/gone" ? 404 : 200, seen.Has("Range:") ? "part" : "whole");
    });
    const auto connection = Connect();
    for (const auto& [path, first, code, body] : {std::tuple{"/", -1LL, S_OK, "whole"},
                                                  {"/", -5LL, S_OK, "whole"},
                                                  {"/", 0LL, S_OK, "part"},
                                                  {"/gone", -1LL, E_HTTP_NOT_FOUND, "whole"}}) {
        ComPtr<IStream> out;
        EXPECT_RESULT(connection->GetFileWithRangeStream(server.Url(path), first, 3, out.put()), code) << first;
        EXPECT_EQ(Text(out.get()), body) << path << first;
    }
}

TEST(Downloads, ACompressedBodyIsWholeOrAFailure) {
    RunCommand(
        "python3 -c \"import gzip, zlib\n"
        "text = ''.join(str(i * i) for i in range(150000)).encode()\n"
        "open('text', 'wb').write(text)\n"
        "raw = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "forms = {'gzip': gzip.compress(text), 'deflate': zlib.compress(text),\n"
        "         'members': gzip.compress(text[:1000]) + gzip.compress(text[1000:]),\n"
        "         'raw': raw.compress(text) + raw.flush(), 'br': b'not asked for'}\n"
        "for name, form in forms.items(): open(name, 'wb').write(form)\"");
    const std::string text = ReadFile(ScratchPath("text"));
    const Server server([](const Seen& seen) {
        const std::string name = seen.target.substr(1, seen.target.find('/', 1) - 1);
        std::string form = ReadFile(ScratchPath(name));
        if (seen.target.ends_with("/half")) form.resize(form.size() / 2);
        if (seen.target.ends_with("/trailer")) form.resize(form.size() - 3);
        if (seen.target.ends_with("/garbage")) form += "garbage";
        const std::string coding = name == "members" ? "gzip" : name == "raw" ? "deflate" : name;
        return Answer(200, form, "Content-Encoding: " + coding + "\r\n");
    });
    const std::string file = ScratchPath("out");
    for (const DWORD old : {0, 1}) {
        SetSetting(u"UseOldWininetWrapper", old);
        const auto connection = Connect();
        constexpr StringView kDamaged = u"The answer's compressed body is damaged or incomplete.";
        const std::pair<const char*, StringView> failures[] = {
            {"/gzip/half", kDamaged},
            {"/deflate/half", kDamaged},
            {"/gzip/trailer", kDamaged},
            {"/members/garbage", kDamaged},
            {"/br/", u"The answer's body is in a coding that was not asked for."}};
        for (const auto& [path, description] : failures) {
            EXPECT_RESULT(Fetch(connection, server.Url(path)).result, E_FAIL) << path;
            EXPECT_EQ(TakeErrorDescription(), description) << path;
            EXPECT_RESULT(connection->GetFile2(server.Url(path), PathText(file)), E_FAIL) << path;
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        for (const char* path : {"/gzip/", "/deflate/", "/members/", "/raw/"}) {
            const Fetched fetched = Fetch(connection, server.Url(path));
            EXPECT_OK(fetched.result) << path;
            EXPECT_TRUE(fetched.body == text) << path << ' ' << fetched.body.size();
            EXPECT_OK(connection->GetFile2(server.Url(path), PathText(file))) << path;
            EXPECT_TRUE(ReadFile(file) == text) << path;
        }
    }
}

// A server may compress a range, or any answer, though nobody asked it to. The older connection asks for a coding
// always and decodes it; the usual one asks for none with a range, and must not hand out the coded bytes as the range.
TEST(Downloads, ACodingThatWasNotAskedForIsNeverTakenForTheBody) {
    RunCommand("python3 -c \"import gzip; open('form', 'wb').write(gzip.compress(bytes(range(100))))\"");
    const std::string form = ReadFile(ScratchPath("form"));
    std::string plain(100, '\0');
    std::iota(plain.begin(), plain.end(), '\0');
    const Server server([&](const Seen& seen) {
        const std::string body = seen.target == "/cut" ? form.substr(0, form.size() / 2) : form;
        return Answer(seen.Has("Range:") ? 206 : 200, body, "Content-Encoding: gzip\r\n");
    });
    constexpr StringView kUnasked = u"The answer's body is in a coding that was not asked for.";
    constexpr StringView kDamaged = u"The answer's compressed body is damaged or incomplete.";
    const std::string file = ScratchPath("out");
    for (const DWORD old : {0, 1}) {
        SetSetting(u"UseOldWininetWrapper", old);
        const auto connection = Connect();
        for (const char* path : {"/whole", "/cut"}) {
            const bool isWhole = path == std::string_view("/whole");
            const StringView description = old ? kDamaged : kUnasked;
            ComPtr<IStream> out;
            const HRESULT ranged = connection->GetFileWithRangeStream(server.Url(path), 0, 99, out.put());
            if (old && isWhole) {
                EXPECT_OK(ranged);
                EXPECT_TRUE(Text(out.get()) == plain) << Text(out.get()).size();
            } else {
                EXPECT_RESULT(ranged, E_FAIL) << old << path;
                EXPECT_EQ(TakeErrorDescription(), description) << old << path;
                EXPECT_EQ(out, nullptr) << old << path;
            }
            const HRESULT toFile = connection->GetFileWithRange(server.Url(path), 0, 99, PathText(file));
            EXPECT_EQ(toFile, ranged) << old << path;
            EXPECT_EQ(std::filesystem::exists(file), SUCCEEDED(ranged)) << old << path;
            std::filesystem::remove(file);
        }
        // With compression switched off, neither connection asks for it.
        Require(As<IMessageConnectionImpl>(connection)->put_AcceptCompression(VARIANT_FALSE));
        EXPECT_RESULT(Fetch(connection, server.Url("/whole")).result, E_FAIL) << old;
        EXPECT_EQ(TakeErrorDescription(), kUnasked) << old;
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

TEST(Downloads, PromptRetriesWithWhatTheUserTyped) {
    const Server server([](const Seen& seen) {
        return Answer(seen.Has("Basic dTpw") ? 200 : 401, "page", "WWW-Authenticate: Basic\r\n");
    });
    EXPECT_RESULT(Connect()->GetFileWithPrompt(server.Url(), PathText(ScratchPath("out"))), E_HTTP_UNAUTHORIZED);
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("out")));
    int shown = 0;
    const ScopedClass dialog = OfferDialog(CLSID_ConnectDialog, [&](IPropertySet& choices) {
        choices.SetProperty(u"USER"_bstr, Variant(u"u"));
        return choices.SetProperty(u"PASSWORD"_bstr, Variant(++shown < 12 ? u"wrong" : u"p"));
    });
    EXPECT_OK(Connect()->GetFileWithPrompt(server.Url(), PathText(ScratchPath("out"))));
    EXPECT_EQ(ReadFile(ScratchPath("out")), "page");
    EXPECT_EQ(shown, 12);
}

TEST(Downloads, CertificateDialogReturnsUntilTheUserGivesWayOrCancels) {
    const Server server(Hello, "selfsigned");
    const BString file = PathText(ScratchPath("out"));
    int shown = 0;
    HRESULT lastAnswer = E_ABORT;
    const ScopedClass dialog = OfferDialog(CLSID_SSLDialog, [&](IPropertySet& choices) {
        if (++shown % 2 == 1) return S_OK;
        choices.SetProperty(u"SSLVERIFYPEER"_bstr, Variant(false));
        return lastAnswer;
    });
    EXPECT_RESULT(Connect()->GetFileWithPrompt(server.Url(), file), E_ABORT);
    EXPECT_TRUE(server.Requests().empty());

    lastAnswer = S_OK;
    for (const auto& connection : {Create<IMessageConnection>(CLSID_MessageConnection),
                                   Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", "/missing"}})}) {
        shown = 0;
        EXPECT_OK(connection->GetFileWithPrompt(server.Url(), file));
        EXPECT_EQ(ReadFile(ScratchPath("out")), "hello");
        EXPECT_EQ(shown, 2);
    }
    EXPECT_RESULT(Fetch(Connect(), server.Url()).result, kBadCertificate);
}

TEST(Downloads, ProxyDialogSuppliesThePassword) {
    const Server proxy([](const Seen& seen) {
        return Answer(seen.Has("Basic dTpw") ? 200 : 407, seen.target, "Proxy-Authenticate: Basic\r\n");
    });
    // On a thread of its own, which takes the proxy settings with it.
    RunOnThreads(1, [&](int) {
        std::vector<BSTR> typed{u"p"_bstr, u"wrong"_bstr};
        const ScopedClass dialog = OfferDialog(CLSID_ProxyDialog, [&](IPropertySet&) {
            if (typed.empty()) return E_ABORT;
            const auto info = Create<IProxyServerInfo>(CLSID_ProxyServerInfo);
            info->put_Address(proxy.Url(""));
            info->put_Enabled(VARIANT_TRUE);
            info->put_Username(u"u"_bstr);
            info->put_Password(typed.back());
            typed.pop_back();
            return S_OK;
        });
        EXPECT_OK(Connect({{u"PROXYSERVER", proxy.base}})
                      ->GetFileWithPrompt(u"http://far.test/a b"_bstr, PathText(ScratchPath("out"))));
        EXPECT_EQ(ReadFile(ScratchPath("out")), "http://far.test/a%20b");
    });
}

TEST(Downloads, TheirOwnTimeOutEndsThemAndLeavesNoFile) {
    const Server server([](const Seen&) { return "HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n\r\nsome"; });
    const auto connection = Connect();
    WriteFile(ScratchPath("out"), "old");
    As<IMessageConnectionConfig>(connection)->put_DownloadTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_RESULT(connection->GetFile2(server.Url(), PathText(ScratchPath("out"))), ResultCode(0x80045317));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("out")));
}

TEST(Downloads, BatchMixesCachedRangedAndFailedItems) {
    const Server server(
        [](const Seen& seen) { return Answer(seen.target == "/bad" ? 404 : 200, seen.target + seen.Header("Range")); });
    const auto connection = As<ICPPMessageConnection>(Caching());
    const auto url = [&](const char* path) { return ToUtf16(server.base + path); };
    for (const std::size_t requests : {3, 5}) {
        Recorder recorder;
        EXPECT_EQ(connection->DownloadManyStreams(&recorder, {url("/a"), url("/b"), url("/bad"), u"x:/none"}, nullptr,
                                                  false, {{}, {1, 2}}, 2),
                  1u);
        EXPECT_EQ(recorder.results,
                  (Recorder::Results{{"a", "/a"}, {"b", "/bbytes=1-2"}, {"bad", "/bad"}, {"none", "(none)"}}));
        EXPECT_EQ(recorder.completions, 1);
        EXPECT_EQ(server.Requests().size(), requests);
        // Only the answers that come from the cache are announced.
        EXPECT_EQ(recorder.starts, requests == 3 ? std::vector<std::string>{} : std::vector<std::string>{"a"});
    }

    Recorder recorder;
    connection->DownloadManyFiles(&recorder,
                                  {{url("/a"), ToUtf16(ScratchPath("a"))}, {url("/bad"), ToUtf16(ScratchPath("bad"))}},
                                  nullptr, false, {}, 0);
    EXPECT_EQ(recorder.results, (Recorder::Results{{"a", "200"}, {"bad", "404"}}));
    EXPECT_EQ(ReadFile(ScratchPath("a")), "/a");
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("bad")));
}

TEST(Downloads, OnlyBatchesOfStreamsAddTheCustomParameters) {
    const Server server([](const Seen& seen) { return Answer(200, seen.target); });
    const auto connection = As<ICPPMessageConnection>(Connect({{u"CustomParameters", "f=json"}}));
    Recorder recorder;
    const String url(server.Url("/a").view());
    EXPECT_EQ(connection->DownloadManyStreams(&recorder, {url}, nullptr, false, {}, 1), 1u);
    const std::string file = ScratchPath("b");
    EXPECT_EQ(connection->DownloadManyFiles(&recorder, {{String(server.Url("/b").view()), ToUtf16(file)}}, nullptr,
                                            false, {}, 1),
              1u);
    EXPECT_EQ(recorder.results, (Recorder::Results{{"a?f=json", "/a?f=json"}, {"b", "200"}}));
    EXPECT_EQ(ReadFile(file), "/b");
    std::unordered_map<String, Response> responses;
    EXPECT_EQ(connection->DownloadManyStreamsSync({url}, responses), 1u);
    EXPECT_EQ(responses.count(url + u"?f=json"), 1u);
    EXPECT_TRUE(responses[url + u"?f=json"].GetReponseHeaders().starts_with(u"HTTP/1.1 200"));
    EXPECT_OK(As<IMessageConnection>(connection)->GetFileWithPrompt(server.Url("/c"), PathText(file)));
    EXPECT_EQ(ReadFile(file), "/c");
}

TEST(Downloads, BatchRenewsItsTokenOnceAndCanBeCancelled) {
    const Server tokens([](const Seen&) { return Json(R"({"token":"T"})"); }, "good");
    const Server server([](const Seen& seen) { return Answer(seen.Has("token=T") ? 200 : 499); });
    const auto connection = As<ICPPMessageConnection>(Connect({{u"URL", server.base},
                                                               {u"TOKENSERVICEURL", tokens.base},
                                                               {u"USER", "u"},
                                                               {u"PASSWORD", "p"},
                                                               {u"SERVERTYPE", 1},
                                                               {u"SSLVERIFYPEER", false}}));
    std::vector<String> urls(40);
    for (int i = 0; String & url : urls) url = server.Url("/" + std::to_string(i++)).view();
    std::unordered_map<String, Response> responses;
    EXPECT_EQ(connection->DownloadManyStreamsSync(urls, responses), 1u);
    for (const String& url : urls) EXPECT_EQ(responses[url].GetStatusCode(), 200);
    EXPECT_EQ(tokens.Requests().size(), 1u);

    struct Impatient final : CancelTracker {
        bool Continue() noexcept override { return ++calls < 2; }
        int calls = 0;
    } tracker;
    Recorder recorder;
    EXPECT_EQ(connection->DownloadManyStreams(&recorder, urls, &tracker, false, {}, 0), 0u);
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Downloads, ASlowCallbackIsNoSilenceOfTheServer) {
    struct Slow final : CancelTracker {
        bool Continue() noexcept override {
            if (++calls == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            return true;
        }
        int calls = 0;
    } tracker;
    const Server server(Hello, "good");
    Recorder recorder;
    As<ICPPMessageConnection>(Connect({{u"HTTPTIMEOUT", 1}, {u"SSLVERIFYPEER", false}}))
        ->DownloadManyStreams(&recorder, {ToUtf16(server.base + "/a")}, &tracker, false, {}, 0);
    EXPECT_EQ(recorder.results["a"], "hello");
}

TEST(Cache, SharesNothingThatACookieOrALaxCheckLetIn) {
    const Server server([](const Seen& seen) {
        return Answer(200, "for " + seen.Header("Cookie"), seen.target == "/login" ? "Set-Cookie: id=ann\r\n" : "");
    });
    const auto ann = Caching();
    for (const char* path : {"/login", "/login", "/me"}) Send(ann, Request(server.Url(path)));
    EXPECT_EQ(Send(ann, Request(server.Url("/me"))).body, "for id=ann");
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(Send(Caching(), Request(server.Url("/me"))).body, "for ");

    const Server impostor(Hello, "selfsigned");
    EXPECT_OK(Send(Caching({{u"SSLVERIFYPEER", false}}), Request(impostor.Url())).result);
    EXPECT_OK(Send(Caching({{u"AcceptInvalidCert", impostor.base}}), Request(impostor.Url())).result);
    EXPECT_RESULT(Send(Caching(), Request(impostor.Url())).result, kBadCertificate);
}

TEST(Cache, ABatchStoresNoRefusalOfAToken) {
    const Server server([](const Seen&) { return Json(R"({"error":{"code":498}})"); });
    const auto connection = Caching({{u"externalToken", "old"}});
    std::unordered_map<String, Response> responses;
    As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync({ToUtf16(server.base + "/")}, responses);
    EXPECT_EQ(Text(responses.begin()->second.GetResponseData()), R"({"error":{"code":498}})");
    EXPECT_RESULT(Send(connection, Request(server.Url())).result, kInvalidToken);
}

TEST(Cache, KeepsEachCallersAnswerAndNothingThatMustNotBeKept) {
    const Server server([count = 0](const Seen& seen) mutable {
        const std::map<std::string, std::string> headers{{"/vary", "Vary: Accept-Encoding\r\nVary: x-api-key\r\n"},
                                                         {"/any", "Vary: *\r\n"},
                                                         {"/no-store", "Cache-Control: max-age=60, no-store\r\n"},
                                                         {"/private", "Cache-Control: private=\"a\"\r\n"}};
        return Answer(200, seen.Header("X-Api-Key") + std::to_string(++count), headers.at(seen.target));
    });
    const auto alice = Caching();
    const auto bob = Caching();
    const auto get = [&](const ComPtr<IMessageConnection>& connection, const char* path, BSTR key) {
        return Send(connection, Request(server.Url(path), vemoHttpGet, {}, key)).body;
    };
    EXPECT_EQ(get(alice, "/vary", u"X-Api-Key: alice-secret"_bstr), "alice-secret1");
    EXPECT_EQ(get(bob, "/vary", u"X-Api-Key: bob-secret"_bstr), "bob-secret2");
    EXPECT_EQ(get(alice, "/vary", u"X-Api-Key: alice-secret"_bstr), "alice-secret1");
    EXPECT_EQ(get(bob, "/vary", u"X-Api-Key: bob-secret"_bstr), "bob-secret2");
    EXPECT_EQ(get(bob, "/vary", nullptr), "3");

    for (const char* path : {"/any", "/no-store", "/private"}) {
        const std::string first = get(alice, path, nullptr);
        EXPECT_NE(get(alice, path, nullptr), first) << path;
        std::unordered_map<String, Response> responses;
        As<ICPPMessageConnection>(alice)->DownloadManyStreamsSync({ToUtf16(server.base + path)}, responses);
        EXPECT_NE(get(alice, path, nullptr), Text(responses.begin()->second.GetResponseData())) << path;
    }
}

TEST(Cache, KeepsApartTheAnswersThatVaryByTheConnectionsReferer) {
    const Server server([](const Seen& seen) { return Answer(200, seen.Header("Referer"), "Vary: referer\r\n"); });
    const auto from = [](const char* referer) { return Caching({{u"referer", referer}}); };
    for (const char* referer : {"http://a.test/", "http://b.test/", "http://a.test/"})
        EXPECT_EQ(Send(from(referer), Request(server.Url())).body, referer);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(Cache, AnAnswerMadeStaleIsNeverServedAgainThoughItVaries) {
    std::atomic<bool> refusing = false;
    const Server server([&, count = 0](const Seen&) mutable {
        return Answer(refusing ? 500 : 200, std::to_string(++count), "Vary: X-Api-Key\r\n");
    });
    const auto alice = Caching();
    const auto get = [&](const ComPtr<IMessageConnection>& connection, BSTR key) {
        return Send(connection, Request(server.Url(), vemoHttpGet, {}, key)).body;
    };
    EXPECT_EQ(get(alice, u"X-Api-Key: a"_bstr), "1");
    refusing = true;
    As<IMessageConnectionImpl>(alice)->put_ConnectionFlagB(VARIANT_TRUE);
    EXPECT_EQ(get(alice, u"X-Api-Key: a"_bstr), "2");
    As<IMessageConnectionImpl>(alice)->put_ConnectionFlagB(VARIANT_FALSE);
    refusing = false;
    EXPECT_EQ(get(Caching(), u"X-Api-Key: b"_bstr), "3");
    EXPECT_EQ(get(alice, u"X-Api-Key: a"_bstr), "4");
}

TEST(Cache, HitsNeedTheSameRequestAndIdentity) {
    const Server server([count = 0](const Seen& seen) mutable {
        if (seen.target == "/error") return Json(R"({"error":{"code":400},"n":)" + std::to_string(++count) + "}");
        return Answer(seen.target == "/bad" ? 404 : 200, seen.target == "/empty" ? "" : std::to_string(++count));
    });
    const auto ann = Caching({{u"USER", "ann"}, {u"PASSWORD", "p"}});
    const auto get = Request(server.Url());
    EXPECT_EQ(Send(ann, get).body, "1");
    EXPECT_EQ(Send(Caching({{u"USER", "ann"}, {u"PASSWORD", "p"}}), get).body, "1");
    EXPECT_EQ(Send(Caching(), get).body, "2");
    EXPECT_EQ(Send(Caching(), Request(server.Url(), vemoHttpGet, {}, u"Cookie: a"_bstr)).body, "3");
    EXPECT_EQ(Send(ann, Request(server.Url(), vemoHttpGet, {}, u"Range: bytes=0-"_bstr)).body, "4");
    EXPECT_EQ(Send(ann, Request(server.Url(), vemoHttpPost, {"a\0\0b", 4})).body, "5");
    EXPECT_EQ(Send(ann, Request(server.Url(), vemoHttpPost, {"a\0\0c", 4})).body, "6");
    EXPECT_EQ(Send(ann, Request(server.Url(), vemoHttpPost, {"a\0\0b", 4})).body, "5");
    Send(ann, get, {{u"RESPONSE_TYPE", 1}, {u"OUTPUT_FILE", ScratchPath("out")}});
    EXPECT_EQ(ReadFile(ScratchPath("out")), "7");

    EXPECT_EQ(Send(ann, Request(server.Url("/bad"))).body, "8");
    EXPECT_EQ(Send(ann, Request(server.Url("/bad")), {{u"UseInMemoryCacheForErrors", Variant(VT_BOOL, SHORT{1})}}).body,
              "9");
    const Fetched error = Send(ann, Request(server.Url("/bad")));
    EXPECT_EQ(error.body, "9");
    EXPECT_RESULT(error.result, E_HTTP_NOT_FOUND);

    As<IMessageConnectionImpl>(ann)->put_ConnectionFlagB(VARIANT_TRUE);
    EXPECT_EQ(Send(ann, get).body, "10");
    As<IMessageConnectionImpl>(ann)->put_ConnectionFlagB(VARIANT_FALSE);

    const std::size_t asked = server.Requests().size();
    for (int i = 0; i < 2; ++i) Send(ann, Request(server.Url("/empty")));
    EXPECT_EQ(server.Requests().size(), asked + 2);

    // Flag A off stores nothing, and what was stored is still found.
    As<IMessageConnectionImpl>(ann)->put_ConnectionFlagA(VARIANT_FALSE);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Send(ann, Request(server.Url("/unstored"))).body, std::to_string(11 + i));
    EXPECT_EQ(Send(ann, get).body, "10");
    As<IMessageConnectionImpl>(ann)->put_ConnectionFlagA(VARIANT_TRUE);

    // A server's error inside a 200 is kept as any answer is, and so is an answer from long ago.
    const auto refusal = Request(server.Url("/error"));
    const std::string kept = Send(ann, refusal).body;
    const ScopedClock later{std::chrono::system_clock::now() + std::chrono::hours(24 * 365)};
    EXPECT_EQ(Send(ann, refusal).body, kept);
    EXPECT_EQ(Send(ann, get).body, "10");
}

}  // namespace
}  // namespace vemo::test
