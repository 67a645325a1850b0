// Whom a connection believes, and who gets to see its secrets.
#include <filesystem>

#include "servers.h"
#include "support/host_log.h"

namespace vemo::test {
namespace {

/// The SHA-256 fingerprint of a certificate that `Certificate` knows, as `CertInfo` names it.
std::string Fingerprint(const std::string& certificate) {
    // The digest is taken over the binary DER form, since the PEM text would hash to something
    // else. sha256sum prints 64 hex digits and then a file name, so the cut keeps just the digits.
    return RunCommand("openssl x509 -outform DER -in " + Certificate(certificate) + " | sha256sum").substr(0, 64);
}

TEST(Trust, CertificatesAreVerifiedUnlessTheHostOptsOut) {
    for (const std::string name : {"good", "expired", "misnamed", "selfsigned"}) {
        SCOPED_TRACE(name);
        const Server server(Hello, name);
        // Each call opens a connection of its own, so no exception or socket of one check helps
        // the next. What `CertInfo` accepts is shared by the process, though, which is why those
        // checks come last in the loop.
        const auto result = [&](std::initializer_list<Property> properties) {
            return Fetch(Connect(properties), server.Url("/a/b")).result;
        };
        EXPECT_OK(result({{u"SSLVERIFYPEER", false}}));
        EXPECT_OK(result({{u"AcceptInvalidCert", server.base + "/a"}}));
        // With the authority known, the check tells the four certificates apart: the good one
        // passes, and the other three fail for their own reasons.
        EXPECT_RESULT(result({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}}),
                      name == "good" ? S_OK : kBadCertificate);
        // With no properties at all the check is on and the test authority is unknown, so even the
        // good certificate is refused.
        EXPECT_RESULT(result({}), kBadCertificate);
        // Dropping the last digit of the port leaves a text that the URL still starts with, but
        // that names another port: 40001 would become 4000. A match by bare text prefix would
        // wrongly let it through.
        EXPECT_RESULT(result({{u"AcceptInvalidCert", server.base.substr(0, server.base.size() - 1)}}), kBadCertificate);
        // An authority file that can't be read has a result code of its own, apart from that of a
        // certificate which was read and refused.
        EXPECT_RESULT(result({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", "/missing"}}), ResultCode(0x80045313));
        // A true other than -1 switches the check on, but only -1 reads the path; so does no switch at all.
        EXPECT_RESULT(result({{u"SSLVERIFYPEER", Variant(VT_BOOL, SHORT{1})}, {u"SSLCERTPATH", "/missing"}}),
                      kBadCertificate);
        EXPECT_RESULT(result({{u"SSLCERTPATH", "/missing"}}), kBadCertificate);

        const std::string fingerprint = Fingerprint(name);
        // The right fingerprint under another host's address must not count. This has to run
        // before the next line, which makes the process accept the same fingerprint for 127.0.0.1.
        EXPECT_RESULT(result({{u"CertInfo", "127.0.0.2=" + fingerprint}}), kBadCertificate);
        EXPECT_OK(result({{u"CertInfo", "127.0.0.1=" + fingerprint}}));
    }
}

TEST(Trust, RevocationListsCountWhenTheUserAsks) {
    const Server server(Hello, "good");
    const Server misnamed(Hello, "misnamed");
    // `openssl ca` keeps its record of revoked certificates in this file and needs it to exist,
    // even when empty.
    WriteFile(ScratchPath("index"), "");
    WriteFile(ScratchPath("ca.conf"), "[ca]\ndefault_ca=own\n[own]\ndatabase=index\ndefault_md=sha256\n");
    // Both results hold the authority's certificate followed by a revocation list. The first list
    // is made before good.pem is revoked and the second after it, so the order of the commands is
    // what makes clean.pem and revoked.pem differ.
    RunCommand(
        "ca='openssl ca -config ca.conf -cert ca.pem -keyfile ca.pem -crldays 2'; exec 2>/dev/null; "
        "$ca -gencrl | cat ca.pem - > clean.pem && $ca -revoke good.pem && $ca -gencrl | cat ca.pem - > revoked.pem");
    const auto result = [](const Server& asked, const char* authorities) {
        const auto connection = Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", ScratchPath(authorities)}});
        // The cache is on so that an answer stored under the laxer setting would show up as a
        // wrong success once revocation counts.
        Require(As<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));
        return Send(connection, Request(asked.Url())).result;
    };
    EXPECT_OK(result(server, "revoked.pem"));  // Leaves a socket and a cached answer, which must not be used below.
    SetSetting(u"IgnoreRevocation", 0);
    EXPECT_RESULT(result(server, "revoked.pem"), kBadCertificate);
    EXPECT_OK(result(server, "clean.pem"));
    // This file holds no revocation list. With the setting at 0 that still passes: a missing list
    // is no refusal, while a list that names the certificate is one.
    EXPECT_OK(result(server, "ca.pem"));
    // Putting up with a missing list must not hide other errors, so a wrong name, an unknown
    // issuer and a past date are each tried with the same file that has just passed.
    EXPECT_RESULT(result(misnamed, "ca.pem"), kBadCertificate);
    EXPECT_RESULT(result(Server(Hello, "selfsigned"), "ca.pem"), kBadCertificate);
    EXPECT_RESULT(result(Server(Hello, "expired"), "ca.pem"), kBadCertificate);
}

TEST(Trust, AnExceptionServesNoOtherPathOfItsServer) {
    const Server server(Hello, "selfsigned");
    const auto connection = Connect({{u"AcceptInvalidCert", server.base + "/a"}});
    // The accepted fetch comes first, so that the same connection may already hold a socket to
    // this server when the other paths are asked for. "/ab" merely begins with the same letters,
    // and "/a/../b" resolves to "/b", so neither lies under "/a".
    EXPECT_OK(Fetch(connection, server.Url("/a")).result);
    for (const char* path : {"/ab", "/a/../b"})
        EXPECT_RESULT(Fetch(connection, server.Url(path)).result, kBadCertificate);
}

TEST(Trust, AcceptingAUrlAgainKeepsTheSocket) {
    const Server server(Hello, "selfsigned");
    const auto connection = Connect({{u"AcceptInvalidCert", server.base + "/a"}});
    const auto impl = As<IMessageConnectionImpl>(connection);
    // The same URL as matching sees it: again, in other case, with a final slash.
    for (const std::string& again : {server.base + "/a", server.base + "/A/", "HTTPS" + server.base.substr(5) + "/a"}) {
        // Each spelling is given in both ways, added to the list here and set with a whole new
        // property set below. Neither may drop the open socket, as the count after the loop shows.
        ASSERT_OK(impl->AddAcceptInvalidCertUrl(PathText(again)));
        EXPECT_OK(Fetch(connection, server.Url("/a/b")).result) << again;
        ASSERT_OK(connection->putref_ConnectionProperties(Properties({{u"AcceptInvalidCert", again}}).get()));
        EXPECT_OK(Fetch(connection, server.Url("/a/b")).result) << again;
    }
    // Six fetches have run by now, two for each spelling, all over one socket. The count is taken
    // before the refused fetch below, which may open another.
    EXPECT_EQ(server.Connections(), 1u);

    EXPECT_RESULT(Fetch(connection, server.Url("/c")).result, kBadCertificate);
    ASSERT_OK(impl->AddAcceptInvalidCertUrl(PathText(server.base + "/c")));
    // The new exception adds to the earlier one and doesn't replace it, so "/a/b" must still pass.
    for (const char* path : {"/c", "/a/b"}) EXPECT_OK(Fetch(connection, server.Url(path)).result) << path;
}

TEST(Trust, TheProcessKeepsTheThousandCertificatesUsedLast) {
    const std::string fingerprint = Fingerprint("selfsigned");
    const auto host = Connect();
    // `host` sends no request. Setting its properties is enough to put the entry in the list that
    // other connections use.
    const auto load = [&](const std::string& text) {
        Require(host->putref_ConnectionProperties(Properties({{u"CertInfo", text}}).get()));
    };
    int others = 0;
    const auto loadOthers = [&](int count) {
        // The counter runs on across calls, so each entry differs from those before it. A repeated
        // one would take up no new place and the counts below would not hold.
        for (int i = 0; i < count; ++i) load("127.0.0.1=" + std::to_string(++others));
    };
    // A server of its own each time, so that each fetch checks the certificate in a new handshake.
    const auto result = [] { return Fetch(Connect(), Server(Hello, "selfsigned").Url()).result; };
    load("127.0.0.1=" + fingerprint);
    // One entry and 999 others make 1000, so the first is still there, and the fetch that uses it
    // makes it the newest. The next 999 push out older ones and leave it oldest, until the second
    // fetch renews it. Then 1000 others with no use between them push it out.
    loadOthers(999);
    EXPECT_OK(result());
    loadOthers(999);
    EXPECT_OK(result()) << "the one found last stays";
    loadOthers(1000);
    EXPECT_RESULT(result(), kBadCertificate);
}

TEST(Trust, AnAcceptedCertificateStaysAcceptedWhenTlsIsResumed) {
    const Server server(Hello, "misnamed");
    // A resumed session of TLS 1.2 brings no certificate from the server, so the verdict on it
    // must come from what was known before.
    server.LimitToTls12();
    const auto connect = [](const std::string& accepted) {
        return Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}, {u"CertInfo", accepted}});
    };
    // Twice, because the first refused handshake could leave a session behind, and resuming that
    // must not turn the refusal into a success.
    for (int i = 0; i < 2; ++i) EXPECT_RESULT(Fetch(connect(""), server.Url()).result, kBadCertificate);
    const std::string digest = Fingerprint("misnamed");
    // The first fetch does a handshake that accepts the fingerprint, and the second, on a new
    // connection, may resume it and has to reach the same verdict.
    for (int i = 0; i < 2; ++i) EXPECT_OK(Fetch(connect("127.0.0.1=" + digest), server.Url()).result);
}

/// A certificate of its own for 127.0.0.1, over the key of `keyOf` when given, else over a new key; for `Certificate`.
std::string SelfSigned(const std::string& name, const std::string& keyOf = {}) {
    // The first command writes the key to the new file. For a shared key, `openssl pkey` copies
    // just the key out of the other file, which must already exist and also holds a certificate.
    const std::string key = keyOf.empty() ? "openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256"
                                          : "openssl pkey -in " + keyOf + ".pem";
    // The certificate is appended with `>>` because the file already holds its key; a plain `>`
    // would destroy it. The alternative name matches the address that the tests ask for, so the
    // name is not what gets the certificate refused.
    RunCommand("exec 2>/dev/null; " + key + " -out " + name + ".pem && openssl req -x509 -key " + name +
               ".pem -subj /CN=" + name + " -addext subjectAltName=IP:127.0.0.1 >> " + name + ".pem");
    return name;
}

std::string AcceptedText(const std::string& certificate) { return "127.0.0.1=" + Fingerprint(certificate); }

// Once a connection has accepted a host's certificate by its fingerprint, it pins that key from the start: its socket
// serves the next requests, with no failed handshake before each. A host that shows another certificate later, over
// the same key or over another, is checked again as before.
TEST(Trust, ACertificateAcceptedByItsFingerprintKeepsItsSocket) {
    for (const DWORD old : {0, 1}) {
        SetSetting(u"UseOldWininetWrapper", old);
        // The old connection answers as if the user had declined the certificate.
        const HRESULT refused = old ? ResultCode(0x80045310) : kBadCertificate;
        // Each round has names and certificates of its own, since those accepted in the first
        // round stay accepted in the process during the second.
        const std::string own = SelfSigned("own" + std::to_string(old));
        // The servers below take turns on this one port, so that to the connection they are the
        // same host changing its certificate. Each must be gone before the next one starts, hence
        // the inner scopes.
        const int port = FreePort();
        const auto connection = Connect({{u"CertInfo", AcceptedText(own)}});
        {
            const Server server(Hello, own, "127.0.0.1", port);
            EXPECT_OK(Fetch(connection, server.Url()).result) << old;
            // The count is compared with its value after the first fetch and not with 1, as that
            // fetch may need more than one handshake. What matters is that the later fetches add
            // none.
            const std::size_t connections = server.Connections();
            for (int i = 0; i < 2; ++i) EXPECT_OK(Fetch(connection, server.Url()).result) << old;
            EXPECT_EQ(server.Connections(), connections) << old;
        }
        // The host shows a certificate over the same key, one over another key, and one accepted before it is shown.
        const std::pair<std::string, bool> others[] = {{SelfSigned("renewed" + own, own), false},
                                                       {SelfSigned("other" + own), false},
                                                       {SelfSigned("next" + own), true}};
        for (const auto& [other, isAccepted] : others) {
            const Server server(Hello, other, "127.0.0.1", port);
            if (!isAccepted) {
                EXPECT_RESULT(Fetch(connection, server.Url()).result, refused) << other;
            }
            // Another connection, dropped at once, accepts the certificate. The one under test
            // isn't touched and must still find the new entry in the process's list.
            Connect({{u"CertInfo", AcceptedText(other)}});
            EXPECT_OK(Fetch(connection, server.Url()).result) << other;
            const std::size_t connections = server.Connections();
            EXPECT_OK(Fetch(connection, server.Url()).result) << other;
            EXPECT_EQ(server.Connections(), connections) << other;
        }
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

TEST(Trust, TheTokenIsItsOwnParameterAndIsTakenOutOfARedirectHoweverEscaped) {
    const Server foreign(Hello, {}, "127.0.0.2");
    const Server own(
        [&](const Seen&) { return Answer(307, {}, "Location: " + foreign.base + "/?a=1&token=S%2fT=&b\r\n"); });
    EXPECT_OK(Fetch(Connect({{u"externalToken", "S/T="}}), own.Url("/?q=why?")).result);
    // The second question mark belongs to the value of q, so the token is joined with "&" as a
    // parameter of its own. Its slash and equals sign are escaped, or they could be read as part
    // of the URL.
    EXPECT_EQ(own.Last().target, "/?q=why?&token=S%2FT%3D");
    // The redirect spells the token with a lower-case escape and a bare equals sign, unlike the
    // form sent above. It is found all the same, and the parameters on both sides of it stay as
    // they were.
    EXPECT_EQ(foreign.Last().target, "/?a=1&b");
}

TEST(Trust, OnlyTheNamedOriginsCanAskForThePassword) {
    const auto ask = [](const Seen& seen) {
        return Answer(seen.Has("Basic dTpw") ? 200 : 401, {}, "WWW-Authenticate: Basic realm=\"x\"\r\n");
    };
    const Server server(ask);
    const Server otherPort(ask);
    const std::string secure = "https" + server.base.substr(4);
    const std::tuple<std::string, std::string, HRESULT> cases[] = {
        {server.base + "/a/services", "", S_OK},
        {otherPort.base + "/a/services", "", E_HTTP_UNAUTHORIZED},
        {"http://own.test/a/services", "", E_HTTP_UNAUTHORIZED},
        {secure + "/a/services", "", E_HTTP_UNAUTHORIZED},
        {"http://own.test/a/services", otherPort.base + "/admin", E_HTTP_UNAUTHORIZED},
        {"http://own.test/a/services", server.base + "/admin", S_OK}};
    for (const auto& [url, adminUrl, code] : cases) {
        const auto connection = Connect({{u"URL", url}, {u"AdminURL", adminUrl}, {u"USER", "u"}, {u"PASSWORD", "p"}});
        EXPECT_RESULT(Fetch(connection, server.Url()).result, code) << url << ' ' << adminUrl;
    }
    // The password goes out after a challenge and not before. The four refused cases make one
    // request each, and the two accepted ones make two, the challenged one and its repeat: 4 + 2 *
    // 2 = 8.
    EXPECT_EQ(server.Requests().size(), 8u);

    // Through the server as a proxy, to reach the ports that a URL may leave out.
    const std::tuple<const char*, const char*, HRESULT> defaults[] = {
        {"http://own.test:80/a/services", "http://own.test/", S_OK},
        {"https://own.test/a/services", "http://own.test:443/", E_HTTP_UNAUTHORIZED},
        {"http://own.test:8080/a/services", "http://own.test/", E_HTTP_UNAUTHORIZED}};
    // A left-out port equals the scheme's default, so ":80" matches plain http. The second case
    // has the same port, 443, on both sides but differs in scheme, and the third differs in port.
    for (const auto& [named, asked, code] : defaults) {
        const auto connection =
            Connect({{u"URL", named}, {u"USER", "u"}, {u"PASSWORD", "p"}, {u"PROXYSERVER", server.base}});
        EXPECT_RESULT(Fetch(connection, PathText(asked)).result, code) << named << ' ' << asked;
    }
}

TEST(Trust, ASignInFormFollowsNoRedirectToAnotherOrigin) {
    const Server foreign(Hello, "good", "127.0.0.2");
    // A 307 asks the client to repeat the request with its method and body, so following it would
    // hand the form's contents to the other host.
    const Server tokens([&](const Seen&) { return Answer(307, {}, "Location: " + foreign.base + "\r\n"); }, "good");
    const auto connection =
        Connect({{u"TOKENSERVICEURL", tokens.base}, {u"USER", "u"}, {u"PASSWORD", "p"}, {u"SSLVERIFYPEER", false}});
    EXPECT_RESULT(As<IMessageConnectionImpl>(connection)->RefreshToken(), E_FAIL);
    EXPECT_EQ(tokens.Requests().size(), 1u);
    EXPECT_EQ(foreign.Connections(), 0u);
}

TEST(Trust, SecretsFollowARedirectOnlyWithinTheOrigin) {
    // This server challenges each request for a password, which would draw the credentials out of
    // a connection that answers any challenge.
    const Server foreign([](const Seen&) { return Answer(401, {}, "WWW-Authenticate: Basic realm=\"x\"\r\n"); }, "good",
                         "127.0.0.2");
    const Server own(
        [&](const Seen& seen) {
            // "/start" leads to "/next" on the same origin, and any other target leads to the
            // foreign server, so one fetch crosses both kinds of redirect.
            return Answer(
                302, "moved",
                "Location: " + (seen.target.starts_with("/start") ? "/next" : foreign.base + seen.target) + "\r\n");
        },
        "good");
    const auto token =
        Connect({{u"externalToken", "SECRET"}, {u"USER", "u"}, {u"PASSWORD", "p"}, {u"SSLVERIFYPEER", false}});
    const auto site = Connect({{u"IsSkerrow", true},
                               {u"InServerConnection", true},
                               {u"SiteKey", "k"},
                               {u"SiteSecret", "SECRET"},
                               {u"SoapURL", own.base},
                               {u"RestURL", own.base},
                               {u"AdminURL", own.base},
                               {u"SSLVERIFYPEER", false}});
    for (const auto& connection : {token, site}) {
        EXPECT_RESULT(Fetch(connection, own.Url("/start")).result, E_HTTP_UNAUTHORIZED);
        EXPECT_TRUE(own.Last().target.starts_with("/next") && own.Last().Has("SECRET"));
    }
    std::unordered_map<String, Response> responses;
    As<ICPPMessageConnection>(site)->DownloadManyStreamsSync({ToUtf16(own.base), ToUtf16(foreign.base)}, responses);
    // Each of the two fetches above reaches this server once. The download adds two more, one by
    // redirect from the own server and one asked for directly. A fifth request would mean that a
    // challenge had been answered.
    EXPECT_EQ(foreign.Requests().size(), 4u);
    for (const Seen& seen : foreign.Requests())
        EXPECT_FALSE(seen.Has("SECRET") || seen.Has("Authorization")) << seen.head;
}

TEST(Trust, PasswordAndCookiesGoOnlyWhereTheyBelong) {
    const Server server([](const Seen& seen) {
        return seen.Has("Basic dTpw") ? Answer(200, seen.body, "Set-Cookie: id=1\r\n")
                                      : Answer(401, "no", "WWW-Authenticate: Basic realm=\"x\"\r\n");
    });
    const Server other(Hello, {}, "127.0.0.2");
    auto connection = Connect({{u"USER", "u"}, {u"PASSWORD", "p"}});
    // The server echoes the body when the password comes with it, so the body must be sent again
    // in full after the first answer of 401.
    EXPECT_EQ(Send(connection, Request(server.Url(), vemoHttpPost, "body")).body, "body");
    Fetch(connection, other.Url());
    EXPECT_FALSE(other.Last().Has("Authorization") || other.Last().Has("Cookie"));
    Fetch(connection, server.Url());
    EXPECT_EQ(server.Last().Header("Cookie"), "id=1");

    // The same user on a new connection starts without cookies: they belong to the connection and
    // not to the user or the process.
    connection = Connect({{u"USER", "u"}, {u"PASSWORD", "p"}});
    Fetch(connection, server.Url());
    EXPECT_FALSE(server.Last().Has("Cookie"));
}

TEST(Trust, ProxyCarriesPlainAndTunnelledRequests) {
    const int port = FreePort();
    WriteFile(ScratchPath("proxy.conf"), "Listen 127.0.0.1\nBasicAuth ann pw\nPort " + std::to_string(port) + "\n");
    const Daemon proxy("tinyproxy -d -c " + ScratchPath("proxy.conf"), port);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const std::string byScheme = "http=" + address + ";https=" + address;
    for (const char* certificate : {"", "good"}) {
        const Server server(Hello, certificate);
        // The proxy demands a sign-in, and a connection without proxy credentials reports that
        // with a code of its own. The address here is bare, while the connection below names one
        // for each scheme.
        EXPECT_RESULT(Fetch(Connect({{u"PROXYSERVER", address}}), server.Url()).result, ResultCode(0x80045306));
        const auto connection = Connect({{u"PROXYSERVER", byScheme},
                                         {u"PROXYUSER", "ann"},
                                         {u"PROXYPASSWORD", "pw"},
                                         {u"SSLVERIFYPEER", true},
                                         {u"SSLCERTPATH", Certificate("ca")}});
        EXPECT_EQ(Fetch(connection, server.Url()).body, "hello");
        // The proxy adds its name to the headers of a plain request. Inside a tunnel it passes on
        // encrypted bytes that it can't change, so the server with a certificate sees no trace of
        // it.
        EXPECT_EQ(server.Last().Has("tinyproxy"), *certificate == 0);
    }
}

TEST(Trust, TheOldConnectionTellsItsHostOfABadCertificateWithoutTheToken) {
    SetSetting(u"UseOldWininetWrapper", 1);
    const Server server(Hello, "misnamed");
    const auto connection =
        Connect({{u"externalToken", "SECRET"}, {u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}});
    // On a thread of its own, which takes the registration with it.
    RunOnThreads(1, [&](int) {
        const auto log = HostLog::Register();
        EXPECT_RESULT(Fetch(connection, server.Url()).result, E_FAIL);
        // The host is told the URL with the token's length in place of its text: SECRET has six
        // characters.
        EXPECT_EQ(log->lines,
                  "1 100102 ERROR_INTERNET_SEC_CERT_CN_INVALID, URL = " + server.base +
                      "/?token=<6 characters>, HTTP Status code = 0 and Status Text =  (WinInet error code = 12038)");
    });
    // The handshake fails before anything is sent, so the token in the URL doesn't reach the
    // server either.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(Trust, TheLogHoldsNoSecret) {
    InFreshProcess([] {
        const std::string home = std::getenv("VEMO_HOME");
        // Logging is switched on by this file, which names the log. It is written before the first
        // connection of the new process is made.
        WriteFile(home + "/enable_log.txt", home + "/trace.log\r\n");
        const Server server([](const Seen&) { return Answer(498, {}, "Set-Cookie: SECRET\r\n"); });
        Variant cipher(VT_ARRAY | VT_UI1, SafeArrayCreateVector(VT_UI1, 0, 6));
        std::ranges::copy(std::string_view("SECRET"), static_cast<char*>(cipher.parray->pvData));
        // The same word stands in properties, byte array, URL, request header and response header,
        // so one search of the log covers them all.
        const auto connection = Connect({{u"USER", "u"},
                                         {u"PROXYPASSWORD", cipher},
                                         {u"Note", "first\nsecond"},
                                         {u"password", "SECRET"},
                                         {u"externalToken", "SECRET"},
                                         {u"SiteKey", "SECRET"},
                                         {u"CustomParameters", "token=SECRET&f=json"},
                                         {u"URL", "http://u:SECRET@h/"},
                                         {u"HTTPTIMEOUT", 60}});
        // With the refresh off, the answer of 498 ends the request at once, which gives the "no
        // re-attempt" line looked for below.
        As<IMessageConnectionImpl>(connection)->put_DisableTokenRefresh(VARIANT_TRUE);
        Send(connection, Request(server.Url("/?access_token=SECRET"), vemoHttpGet, {}, u"authorization: SECRET"_bstr));
        Get(connection, &IMessageConnection::GetHttpResponseHeaders);

        // The process id goes in before the extension, so trace.log becomes trace_123.log for
        // process 123.
        const std::string path = home + "/trace_" + std::to_string(getpid()) + ".log";
        const std::string log = ReadFile(path);
        EXPECT_EQ(log.find("SECRET"), log.npos) << log;
        // The log must stay useful as well: harmless values appear in full, a byte array appears
        // as its type, and a token inside a longer text is replaced while the rest of that text
        // remains.
        for (const char* line :
             {"][MessageConnection]: m_msgFormat: : 1\n", "\nHTTPTIMEOUT: 60\n", "\nPROXYPASSWORD: VT_ARRAY | VT_UI1\n",
              "\nNote: first\nsecond\n", "token=<6 characters>&f=json",
              "Request failed with 'invalid token' with no re-attempt"})
            EXPECT_NE(log.find(line), log.npos) << line;
        using enum std::filesystem::perms;
        EXPECT_EQ(std::filesystem::status(path).permissions(), owner_read | owner_write);
    });
}

}  // namespace
}  // namespace vemo::test
