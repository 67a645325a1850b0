/*
 * Signs connections in at scripted token services on loopback and judges them by the requests that
 * those servers saw. A script decides by method or target what to answer, a connection gets its
 * credentials as properties, and then TokenOf reads its token, RefreshToken forces a request, or a
 * call to a refusing server brings one about. Request counts add up over a test, so its steps
 * cannot be reordered without changing the numbers. Connections in one process share a cache of
 * tokens, which some tests rely on and others avoid with a server, user or process of their own.
 */
#include <algorithm>

#include "support/faults.h"
#include "token_service.h"
#include "vemo/json.h"

namespace vemo::test {
namespace {

// Signs in as ann over a verified certificate. The password holds an ampersand, which shows
// whether values are escaped. A `type` of 0 is used by the tests of the service that is asked by
// GET.
ComPtr<IMessageConnection> SignedIn(const std::string& tokenUrl, const std::string& serverUrl, LONG type = 1) {
    return Connect({{u"URL", serverUrl + "/a/services"},
                    {u"TOKENSERVICEURL", tokenUrl},
                    {u"USER", "ann"},
                    {u"PASSWORD", "p&w"},
                    {u"SERVERTYPE", type},
                    {u"SSLVERIFYPEER", true},
                    {u"SSLCERTPATH", Certificate("ca")}});
}

// The first fetch takes three requests: "/" is refused with 499, "/?token=T1" with an error in the
// JSON body, and "/?token=T2" succeeds.
TEST(Tokens, AreRenewedOnARefusalInEitherFormAndShared) {
    const Server tokens(TokenService(), "good");
    // Refusals come in two forms: as the HTTP status 498 or 499, or as status 200 with code 498 in
    // the body. Paths starting with "/file" get the status form whatever token they bring.
    const Server server([](const Seen& seen) {
        if (seen.target == "/?token=T2") return Json("{}");
        if (seen.target.starts_with("/file")) return Answer(498);
        return seen.target == "/" ? Answer(499) : Json(R"({"error":{"code":498}})");
    });
    const auto connection = SignedIn(tokens.base, server.base);
    EXPECT_OK(Fetch(connection, server.Url()).result);
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_TRUE(tokens.Last().body.starts_with("username=ann&password=p%26w&client=referer&referer=http%3A%2F%2F"));
    // The form escapes the "://" of the referer, so the header's first 20 characters are left out
    // and the rest must match exactly.
    EXPECT_TRUE(tokens.Last().body.ends_with(server.Last().Header("Referer").substr(20) + "&f=json"));
    // A second connection with the same sign-in finds T2 in the cache; had it asked the service,
    // it would hold T3.
    EXPECT_EQ(TokenOf(SignedIn(tokens.base, server.base)), u"T2");
    // The same user with another password must not be given the cached token.
    EXPECT_EQ(TokenOf(Connect({{u"URL", server.base + "/a/services"}, {u"USER", "ann"}, {u"PASSWORD", "other"}})), u"");

    // No token satisfies this path, so the retries must come to an end: four requests, then
    // kInvalidToken.
    EXPECT_RESULT(Fetch(connection, server.Url("/never")).result, kInvalidToken);
    EXPECT_EQ(server.Requests().size(), 3u + 4);
    // With refreshing disabled, the first refusal is final and costs a single request.
    As<IMessageConnectionImpl>(connection)->put_DisableTokenRefresh(1);
    EXPECT_RESULT(Fetch(connection, server.Url("/never")).result, kInvalidToken);
    EXPECT_EQ(server.Requests().size(), 3u + 4 + 1);
    const auto parts = Create<IPropertySetArray>(CLSID_PropertySetArray);
    parts->Add(Properties({{u"partName", "a"}, {u"partValue", "v"}}).get());
    ComPtr<IStream> out;
    // MultipartPost and GetFileWithPrompt each make four requests although refreshing is still
    // disabled, which brings the total to 12 and then 16.
    EXPECT_RESULT(connection->MultipartPost(server.Url("/never"), parts.get(), out.put()), kInvalidToken);
    EXPECT_EQ(server.Requests().size(), 3u + 4 + 1 + 4);
    EXPECT_RESULT(connection->GetFileWithPrompt(server.Url("/file"), PathText(ScratchPath("out"))), kInvalidToken);
    EXPECT_EQ(server.Requests().size(), 3u + 4 + 1 + 4 + 4);
}

TEST(Tokens, TheCacheKeepsTheThousandUsedLast) {
    const Server tokens(TokenService());
    const SignInDesk desk{tokens};
    // Fills the cache to its limit: user 0 gets T1 and user 999 gets T1000.
    for (int user = 0; user < 1000; ++user) desk.TokenFor(std::to_string(user));
    EXPECT_EQ(desk.TokenFor("0"), u"T1");
    // The lookup just before made user 0 the one used last, so the newcomer pushes out user 1.
    EXPECT_EQ(desk.TokenFor("1000"), u"T1001");
    EXPECT_EQ(TokensHandedOut(tokens), 1001u);
    EXPECT_EQ(desk.TokenFor("0"), u"T1") << "the one found last stays";
    // User 1 has gone from the cache and needs a new token, the 1002nd.
    EXPECT_EQ(desk.TokenFor("1"), u"T1002");
    EXPECT_EQ(TokensHandedOut(tokens), 1002u);
}

TEST(Tokens, AnExpiredTokenIsFetchedAnew) {
    using namespace std::chrono;
    // Whole seconds, so that the expiry an hour later is exact in milliseconds too.
    const auto start = floor<seconds>(system_clock::now());
    ScopedClock clock(start);
    const auto millisecondsAt = [](system_clock::time_point time) {
        return duration_cast<milliseconds>(time.time_since_epoch()).count();
    };
    // Not changed later, so T2 is handed out with the same expiry, which has been reached by then.
    const std::atomic<long long> expires{millisecondsAt(start + 1h)};
    const Server tokens(TokenService(&expires));
    const SignInDesk desk{tokens};
    EXPECT_EQ(desk.TokenFor("ann"), u"T1");
    // One minute before the expiry the token still counts as valid.
    clock.Advance(59min);
    EXPECT_EQ(desk.TokenFor("ann"), u"T1");
    EXPECT_EQ(TokensHandedOut(tokens), 1u);
    // Now the clock stands exactly on the expiry, and that is enough for a new request.
    clock.Advance(1min);
    EXPECT_EQ(desk.TokenFor("ann"), u"T2");
    EXPECT_EQ(TokensHandedOut(tokens), 2u);
    // The service's clock is behind ours: its token looks expired here, and is the server's to refuse.
    clock.Advance(1h);
    EXPECT_EQ(desk.TokenFor("ann"), u"T2");
    EXPECT_EQ(TokensHandedOut(tokens), 2u);

    const Server lasting(TokenService());
    const SignInDesk lastingDesk{lasting};
    EXPECT_EQ(lastingDesk.TokenFor("bob"), u"T1");
    // A clock that counts nanoseconds in 64 bits reaches to the year 2262, so a hundred years can
    // be added without overflow.
    clock.Advance(24h * 365 * 100);
    EXPECT_EQ(lastingDesk.TokenFor("bob"), u"T1") << "one without an expiry stays";
}

TEST(Tokens, PlainHttpGetsOnlyEncryptedValues) {
    // The output starts with "Modulus=", which is 8 characters, followed by the 1024 bits as 256
    // hex digits.
    std::string modulus =
        RunCommand("openssl genrsa -out rsa.pem 1024 && openssl rsa -in rsa.pem -noout -modulus").substr(8, 256);
    // Holds `modulus` by reference, so that the change near the end of the test reaches later
    // answers.
    const Server server([&](const Seen& seen) {
        return Json(seen.target == "/admin/publicKey?f=json" ? R"({"publicKey":"10001","modulus":")" + modulus + "\"}"
                                                             : R"({"token":"T"})");
    });
    // 119 bytes, as é takes two in UTF-8. A 1024-bit key encrypts at most 128 - 11 = 117 bytes at
    // a time with PKCS #1 v1.5 padding, so the value needs two blocks and the cut falls inside the
    // é.
    const std::string password = std::string(116, 'p') + "é!";
    const auto connection = Connect({{u"URL", server.base},
                                     {u"TOKENSERVICEURL", server.base + "/tokens"},
                                     {u"USER", "ann"},
                                     {u"AdminURL", server.base + "/admin"},
                                     {u"PASSWORD", password},
                                     {u"SERVERTYPE", 1},
                                     {u"HandshakeFinished", true}});
    EXPECT_EQ(TokenOf(connection), u"T");
    const std::string form = server.Last().body;
    EXPECT_TRUE(form.ends_with("&f=json&encrypted=true"));
    // Takes the 256 hex digits from `start`, which are one block of 128 bytes, and decrypts them
    // with the private key made above.
    const auto decrypt = [&](std::size_t start) {
        WriteFile(ScratchPath("block"), FromHex(form.substr(start, 256)));
        return RunCommand("openssl pkeyutl -decrypt -inkey rsa.pem -in block");
    };
    // The length of "&password=" is 10, so this is where the first block of the password starts.
    const std::size_t blocks = form.find("&password=") + 10;
    // The user's name follows "username=", which is 9 characters long.
    EXPECT_EQ(form.substr(9, 256).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(decrypt(9), "ann");
    // The blocks are separated by one space: the first takes 256 characters, the space is at 256
    // and the second starts at 257.
    EXPECT_EQ(decrypt(blocks) + form[blocks + 256] + decrypt(blocks + 257),
              password.substr(0, 117) + ' ' + password.substr(117));

    server.Requests();  // Orders the change below after the server's last reading.
    // No longer a hex number. Without a usable key the renewal must fail.
    modulus[10] = 'x';
    EXPECT_RESULT(As<IMessageConnectionImpl>(connection)->RefreshToken(), E_FAIL);
}

// The server speaks only TLS, while the service's URL names the same port with http. A sign-in can
// therefore succeed only if the connection tries https by itself, which is expected in the first
// of the three rows.
TEST(Tokens, AnHttpServiceIsFirstAskedOverHttps) {
    const Server tokens(
        [](const Seen& seen) {
            const std::string key = R"({"publicKey":"10001","modulus":")" + std::string(256, 'D') + "\"}";
            return Json(seen.method == "GET" ? key : R"({"token":"T"})");
        },
        "good");
    for (const auto& [type, inServer, asked] : {std::tuple{1, false, true}, {1, true, false}, {0, false, false}}) {
        const auto connection = Connect({{u"URL", "http://own.test/a/services"},
                                         {u"TOKENSERVICEURL", "http" + tokens.base.substr(5)},
                                         {u"AdminURL", tokens.base + "/admin"},
                                         {u"USER", "ann"},
                                         {u"PASSWORD", "pw"},
                                         {u"SERVERTYPE", type},
                                         {u"InServerConnection", inServer},
                                         {u"AcceptInvalidCert", tokens.base}});
        EXPECT_EQ(SUCCEEDED(As<IMessageConnectionImpl>(connection)->RefreshToken()), asked) << type << inServer;
    }
    // The two connections that must not try https have left no POST here.
    EXPECT_EQ(std::ranges::count(tokens.Requests(), "POST", &Seen::method), 1);
}

TEST(Tokens, LegacyServiceIsAskedByGetAndItsTokenStaysOnItsHost) {
    // Only GET succeeds, and the token comes with a line end after it.
    const Server tokens([](const Seen& seen) { return seen.method == "GET" ? Answer(200, "L\r\n") : Answer(400); },
                        "good");
    // The space after the L shows that the line end was cut off before the token went into the
    // URL.
    const Server server([](const Seen& seen) { return Answer(seen.Has("token=L ") ? 200 : 499); });
    const Server foreign(Hello, {}, "127.0.0.2");
    const Server otherPort(Hello);
    const auto connection = SignedIn(tokens.base, server.base, 0);
    // The extra header belongs to this request and must not travel along to the token service.
    EXPECT_OK(Send(connection, Request(server.Url("/a/rest/x"), vemoHttpGet, {}, u"X-Own: 1"_bstr)).result);
    EXPECT_TRUE(tokens.Last().target.starts_with("/?request=getToken&username=ann&password=p%26w&clientid=ref.http"));
    EXPECT_FALSE(tokens.Last().Has("X-Own"));
    EXPECT_TRUE(server.Last().Has("X-Own"));
    // Another address and another port of the same address both count as foreign hosts, which must
    // not see the token.
    for (const Server* other : {&foreign, &otherPort}) {
        Fetch(connection, other->Url("/a/rest/x"));
        EXPECT_FALSE(other->Last().Has("token")) << other->base;
    }
    // A token supplied from outside is treated differently: it is sent to a foreign host too.
    Fetch(Connect({{u"URL", server.base}, {u"externalToken", "E"}}), foreign.Url("/a/rest/x"));
    EXPECT_TRUE(foreign.Last().Has("token=E"));

    // A connection that once named the old server keeps its sign-in when a later set names another type.
    const auto renamed = Connect({{u"SERVERTYPE", 0}});
    const std::size_t asked = tokens.Requests().size();
    ASSERT_OK(renamed->putref_ConnectionProperties(Properties({{u"URL", server.base + "/a/services"},
                                                               {u"TOKENSERVICEURL", tokens.base},
                                                               {u"USER", "bob"},
                                                               {u"PASSWORD", "pw"},
                                                               {u"SERVERTYPE", 2},
                                                               {u"SSLVERIFYPEER", true},
                                                               {u"SSLCERTPATH", Certificate("ca")},
                                                               {u"HandshakeFinished", true}})
                                                       .get()));
    // Setting the properties alone makes two requests, and the last of them is the GET although
    // the type is now 2.
    EXPECT_EQ(tokens.Requests().size(), asked + 2);
    EXPECT_TRUE(tokens.Last().target.starts_with("/?request=getToken&username=bob&"));
}

// The setting is confined to a process of its own, so that other tests can still sign in by GET.
TEST(Tokens, TheSignInByGetCanBeForbidden) {
    InFreshProcess([] {
        SetSetting(u"PreventHttpGetForTokenRequest", 1);
        // A GET would succeed here, so the failure and the single request show that none was
        // tried.
        const Server tokens([](const Seen& seen) { return Answer(seen.method == "GET" ? 200 : 400, "L"); }, "good");
        EXPECT_RESULT(As<IMessageConnectionImpl>(SignedIn(tokens.base, "http://own.test", 0))->RefreshToken(),
                      E_TOKEN_SERVICE_FAILED);
        EXPECT_TRUE(TakeErrorDescription().starts_with(u"Unable to acquire authentication token."));
        EXPECT_EQ(tokens.Requests().size(), 1u);
    });
}

// The service hands out its key and then refuses every sign-in, which would tempt a connection to
// try a weaker form. Both ways of signing in are refused in turn.
TEST(Tokens, NoFormOfSignInShowsPlainHttpThePassword) {
    const Server server([](const Seen& seen) {
        const std::string key = R"({"publicKey":"10001","modulus":")" + std::string(256, 'D') + "\"}";
        return seen.target.starts_with("/admin/publicKey") ? Json(key) : Answer(400);
    });
    for (const auto& [extra, code] :
         {std::pair{u"referer", E_TOKEN_SERVICE_FAILED}, {u"owningSystemUrl", ResultCode(0x80045301)}}) {
        const auto connection = Connect({{u"TOKENSERVICEURL", server.base},
                                         {u"AdminURL", server.base + "/admin"},
                                         {u"USER", "ann"},
                                         {u"PASSWORD", "SECRET"},
                                         {extra, server.base}});
        EXPECT_RESULT(As<IMessageConnectionImpl>(connection)->RefreshToken(), code);
        EXPECT_TRUE(server.Last().body.ends_with("&encrypted=true"));
    }
    // Encrypted values are hex digits, which cannot spell SECRET by chance, as S, R and T are not
    // among them.
    for (const Seen& seen : server.Requests()) EXPECT_FALSE(seen.Has("SECRET") || seen.Has("Authorization"));
}

TEST(Tokens, AdministrationHasItsOwnService) {
    // Makes the token from the path asked: "/A" yields A and "/U" yields U, so the token tells
    // which service issued it.
    const Server tokens([](const Seen& seen) { return Json(R"({"token":")" + seen.target.substr(1) + "\"}"); }, "good");
    const Server server([](const Seen& seen) { return Answer(seen.Has("token=") ? 200 : 499, seen.target); });
    // The path is also the user's name, so the two rounds do not share a sign-in.
    for (const auto& [path, token] : {std::pair{"/a/admin/x", "?token=A"}, {"/a/rest/x", "?token=U"}}) {
        const auto connection = Connect({{u"URL", server.base},
                                         {u"TOKENSERVICEURL", tokens.base + "/U"},
                                         {u"AdminTokenUrl", tokens.base + "/A"},
                                         {u"USER", path},
                                         {u"PASSWORD", "p"},
                                         {u"SERVERTYPE", 1},
                                         {u"CONNECTIONMODE", 1},
                                         {u"AcceptInvalidCert", tokens.base}});
        EXPECT_EQ(Fetch(connection, server.Url(path)).body, std::string(path) + token);
    }
}

TEST(Tokens, FederatedExchangeHasTwoStepsAndHeedsSsl) {
    // The first request gets P; one that carries P is the exchange and gets S, with the demand for
    // SSL.
    const Server portal(
        [](const Seen& seen) { return Json(seen.Has("token=P") ? R"({"token":"S","ssl":true})" : R"({"token":"P"})"); },
        "good");
    for (const auto& [url, code] :
         {std::pair{"https://fed.test/a/services", S_OK}, {"http://fed.test/a/services", E_SSL_REQUIRED}}) {
        const auto connection = Connect({{u"URL", url},
                                         {u"TOKENSERVICEURL", portal.base},
                                         {u"USER", "ann"},
                                         {u"PASSWORD", "pw"},
                                         {u"owningSystemUrl", portal.base},
                                         {u"AcceptInvalidCert", portal.base}});
        EXPECT_RESULT(As<IMessageConnectionImpl>(connection)->RefreshToken(), code);
        // The token S was issued in both rounds, but the connection to the http server must not
        // keep it.
        EXPECT_EQ(TokenOf(connection), code == S_OK ? u"S" : u"");
    }
    EXPECT_EQ(portal.Last().body, "f=json&serverUrl=http%3A%2F%2Ffed.test%2Fa%2Fservices&token=P");
    EXPECT_RESULT(As<IMessageConnectionImpl>(Connect({{u"ANONYMOUS", false}}))->RefreshToken(), E_HTTP_UNAUTHORIZED);
    EXPECT_EQ(TakeErrorDescription(), u"Token renewal failed (No credentials available).");
}

// Returns its own arguments as tokens, so that a token shows which method was asked and with what.
struct Store final : Implements<IPortalTokenStore, IOAuthTokenStore> {
    HRESULT RenewPortalToken(void*, void*, BSTR, BSTR*, BSTR*, VARIANT*, VARIANT*) noexcept override { return E_ABORT; }
    HRESULT GetPortalToken(void*, BSTR portal, BSTR* token, BSTR*, VARIANT*) noexcept override {
        return CopyOut(View(portal), token);
    }
    HRESULT GetServerToken(BSTR, BSTR server, BSTR* token, BSTR*, VARIANT*, VARIANT_BOOL*) noexcept override {
        return CopyOut(View(server), token);
    }
    HRESULT GetOAuthToken(BSTR name, BSTR, IJSONObject** answer) noexcept override {
        const auto object = Create<IJSONObject>(CLSID_JSONObject);
        object->AddString(u"access_token"_bstr, name);
        return object.CopyTo(answer);
    }
};

TEST(Tokens, ComeFromTheHostsStore) {
    const ScopedClass store(CLSID_CredentialStore, [] { return ComPtr(Make<Store>()->AsUnknown()); });
    const auto provider = Connect({{u"TOKENPROVIDERTYPE", "portal"}});
    EXPECT_EQ(TokenOf(provider), u"portal");
    // The store gives a token but refuses to renew it.
    EXPECT_RESULT(As<IMessageConnectionImpl>(provider)->RefreshToken(), E_NO_STORED_TOKEN);
    // The store is asked for the server by its address without "/rest" and the final slash.
    EXPECT_EQ(
        TokenOf(Connect(
            {{u"UsePortalAndFedServerToken", true}, {u"PortalUrl", "p"}, {u"URL", "https://h/a/rest/services/"}})),
        u"https://h/a/services");

    const Server server(Hello);
    const auto oauth = Connect({{u"OAuthConnName", "O"}, {u"referer", "r"}});
    Fetch(oauth, server.Url());
    EXPECT_EQ(server.Last().Header("Authorization"), "Bearer O");
    // The referer was set, yet it is not sent along with the bearer token.
    EXPECT_FALSE(server.Last().Has("Referer"));
    // CheckUrl goes out without the token on the same connection.
    Get(oauth, &IMessageConnection::CheckUrl, server.Url().get());
    EXPECT_FALSE(server.Last().Has("Authorization"));
}

}  // namespace
}  // namespace vemo::test
