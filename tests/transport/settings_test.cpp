/*
 * Follows proxy, timeout, certificate and switch settings between COM objects, the registry and
 * real requests, and checks the sign-on helper and URL coding besides. A proxy here is an ordinary
 * test server that answers with the target it was asked for, so a body that holds a whole URL
 * shows which way the request went. Some settings are read once per thread or process, so the
 * order of writes and reads matters, and some tests start a new thread or process to get a first
 * read.
 */
#include "platform/registry/reg_key.h"
#include "servers.h"
#include "vemo/caller_proof.h"
#include "vemo/server.h"

namespace vemo::test {
namespace {

TEST(Settings, SavedProxyIsUsedAndItsPasswordIsNotOnDisk) {
    // Demands credentials with 407 until a request carries Proxy-Authorization, so a fetch
    // succeeds only if the saved name and password are sent.
    const Server proxy([](const Seen& seen) {
        return Answer(seen.Has("Proxy-Authorization") ? 200 : 407, seen.target, "Proxy-Authenticate: Basic\r\n");
    });
    const String password(300, u'é');
    auto info = Create<IProxyServerInfo>(CLSID_ProxyServerInfo);
    info->put_Address(proxy.Url(""));
    info->put_Enabled(VARIANT_TRUE);
    info->put_Username(u"ann"_bstr);
    info->put_Password(BString(password));
    ASSERT_OK(As<IProxyServerInfoImpl>(info)->WriteSettings(HKEY_CURRENT_USER));
    // DllCanUnloadNow answers S_OK only when no object is in use, so this reference has to go
    // first.
    info.reset();
    ASSERT_OK(DllCanUnloadNow());

    EXPECT_EQ(Get(Create<IUnknown>(CLSID_ProxyServerInfo), &IProxyServerInfo::get_Password), password);
    // The top-level name "test" is reserved and has no public hosts, so this body can come only
    // from the proxy.
    EXPECT_EQ(Fetch(Connect(), u"http://far.test/x"_bstr).body, "http://far.test/x");
    // In UTF-16 each é is the bytes E9 00, so these five bytes would show up if the password were
    // stored as plain text. The explicit length is needed because the literal contains zeros.
    EXPECT_EQ(ReadFile(ScratchPath("home/registry.db")).find(std::string("\xE9\0\xE9\0\xE9", 5)), std::string::npos);
}

TEST(Settings, UseLibCurlKeepsTheProxyInOurOwnKey) {
    InFreshProcess([] {
        // Must come before anything in this process reads the setting, as the later change to 0
        // shows by having no effect.
        SetSetting(u"UseLibCurl", 1);
        const Server proxy([](const Seen& seen) { return Answer(200, seen.target); });
        // Each thread has its own `ProxyServerInfo`, which reads the registry once.
        RunOnThreads(1, [&](int) {
            const auto info = Create<IProxyServerInfo>(CLSID_ProxyServerInfo);
            // This is the HRESULT for "file not found": nothing has been saved yet. The object can
            // still be filled and saved afterwards.
            EXPECT_RESULT(info->Load(), ResultCode(0x80070002));
            info->put_Address(proxy.Url(""));
            info->put_Enabled(VARIANT_TRUE);
            EXPECT_OK(info->Save());
            EXPECT_OK(As<IProxyServerInfoImpl>(info)->WriteSettings(HKEY_CURRENT_USER));
        });
        // Url("") adds no slash, so the stored address equals `base`. The system's key must not
        // even exist.
        EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, kSettingsKey).ReadString(u"Address"), ToUtf16(proxy.base));
        EXPECT_FALSE(
            RegKey::Open(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"));

        SetSetting(u"UseLibCurl", 0);  // Too late for this process.
        const Server server(Hello);
        // Only 1 turns the proxy on. With 1 the proxy echoes the server's whole URL, and with 2
        // the request goes straight to the server, which says "hello". Each value needs a new
        // thread to be read.
        for (const DWORD enabled : {1, 2}) {
            SetSetting(u"Enabled", enabled);
            RunOnThreads(1, [&](int) {
                EXPECT_EQ(Fetch(Connect(), server.Url()).body, enabled == 1 ? server.base + "/" : "hello");
            });
        }
    });
}

TEST(Settings, TheFirstReadReplacesWhatWasPutAndSaveLeavesTheSystemsProxy) {
    const StringView systemKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, systemKey).WriteString(u"ProxyServer", u"system.test:1"));
    const auto info = Create<IProxyServerInfo>(CLSID_ProxyServerInfo);
    info->put_Address(u"mine.test:2"_bstr);
    // This get is the first read: it loads the registry and replaces "mine.test:2" with
    // "system.test:1".
    EXPECT_EQ(Get(info, &IProxyServerInfo::get_Address), u"system.test:1");

    // The load is over, so this value is not replaced before Save. Even so, Save leaves the
    // system's value alone and writes no Address to our own key.
    info->put_Address(u"mine.test:2"_bstr);
    ASSERT_OK(info->Save());
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, systemKey).ReadString(u"ProxyServer"), u"system.test:1");
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, kSettingsKey).ReadString(u"Address"));
}

TEST(Settings, DefaultsComeFromTheRegistry) {
    const auto info = Create<ISSLInfo>(CLSID_SSLInfo);
    // Fails while nothing is stored. SetSetting then creates the key, and that is enough for the
    // proxy's Load to succeed, although the key holds only a timeout.
    EXPECT_RESULT(info->Load(), E_FAIL);
    SetSetting(u"HttpTimeout", 15);
    EXPECT_OK(Create<IProxyServerInfo>(CLSID_ProxyServerInfo)->Load());
    EXPECT_EQ(Get(Create<IUnknown>(CLSID_MessageSupportHelperImpl), &IMessageSupportHelperImpl::get_HttpTimeout), 15);
    EXPECT_RESULT(Create<IMessageSupportHelperImpl>(CLSID_MessageSupportHelperImpl)->get_HttpTimeout(nullptr),
                  E_INVALIDARG);
    // A timeout of 0 counts as not given, so the registry's 15 applies.
    EXPECT_EQ(Get(Connect({{u"HTTPTIMEOUT", 0}}), &IMessageConnectionConfig::get_HttpTimeout), 15);

    const Server server(Hello, "selfsigned");
    info->put_CertPath(nullptr);
    // Each turn saves the switch and makes a new connection. The second goes to the same server
    // and must be refused, so a socket opened without verification in the first turn must not
    // serve it.
    for (const VARIANT_BOOL verify : {VARIANT_FALSE, VARIANT_TRUE}) {
        info->put_VerifyPeer(verify);
        ASSERT_OK(info->Save());
        EXPECT_RESULT(Fetch(Connect(), server.Url()).result, verify ? kBadCertificate : S_OK);
    }
}

TEST(Settings, SwitchesAreOnOnlyAtMinusOneButRefreshingIsOffAtAnyValue) {
    using Put = HRESULT (IMessageConnectionImpl::*)(VARIANT_BOOL) noexcept;
    using Read = HRESULT (IMessageConnectionImpl::*)(VARIANT_BOOL*) noexcept;
    // The last column is what a get returns after 1 was put. VARIANT_TRUE is -1, so 1 is neither
    // of the two proper values: six switches read it as off, and DisableTokenRefresh as on.
    const std::tuple<Put, Read, VARIANT_BOOL> cases[] = {
        {&IMessageConnectionImpl::put_FollowRedirects, &IMessageConnectionImpl::get_FollowRedirects, VARIANT_FALSE},
        {&IMessageConnectionImpl::put_AcceptCompression, &IMessageConnectionImpl::get_AcceptCompression, VARIANT_FALSE},
        {&IMessageConnectionImpl::put_ConnectionFlagA, &IMessageConnectionImpl::get_ConnectionFlagA, VARIANT_FALSE},
        {&IMessageConnectionImpl::put_ConnectionFlagB, &IMessageConnectionImpl::get_ConnectionFlagB, VARIANT_FALSE},
        {&IMessageConnectionImpl::put_UseInMemoryCache, &IMessageConnectionImpl::get_UseInMemoryCache, VARIANT_FALSE},
        {&IMessageConnectionImpl::put_AppendTokenToRequestHeader,
         &IMessageConnectionImpl::get_AppendTokenToRequestHeader, VARIANT_FALSE},
        {&IMessageConnectionImpl::put_DisableTokenRefresh, &IMessageConnectionImpl::get_DisableTokenRefresh,
         VARIANT_TRUE}};
    const auto connection = As<IMessageConnectionImpl>(Connect());
    for (const auto& row : cases) {
        const auto& [put, read, atOne] = row;
        for (const auto& [given, expected] : {std::pair{VARIANT_TRUE, VARIANT_TRUE}, {1, atOne}, {0, VARIANT_FALSE}}) {
            ASSERT_OK((connection.get()->*put)(VARIANT_BOOL(given)));
            // The row's index and the given value name the failing case, since all cases share
            // this line.
            EXPECT_EQ(Get(connection, read), expected) << (&row - cases) << ' ' << given;
        }
    }
}

TEST(Settings, SignonHelperServesOnlyItsCallers) {
    const auto helper = Create<ITovSignonHelper>(CLSID_TovSignonHelper);
    Variant cipher;
    EXPECT_RESULT(helper->EncryptString(nullptr, u"pw"_bstr, &cipher), E_FAIL);
    // The proof is accepted in upper case here and as it stands below, so its comparison ignores
    // case.
    ASSERT_OK(helper->EncryptString(BString(MakeUpper(View(kCallerProof))), u"pw"_bstr, &cipher));
    EXPECT_EQ(Get(helper, &ITovSignonHelper::DecryptString, kCallerProof, cipher), u"pw");
    // One flipped bit makes the cipher undecryptable, so PASSWORD is the key that fails below.
    static_cast<BYTE*>(cipher.parray->pvData)[14] ^= 1;
    // Keys are read in a fixed order: a failure keeps what came before it and the set, and loses what follows.
    const auto connection = Connect({{u"HTTPTIMEOUT", 7}, {u"MESSAGEFORMAT", 2}});
    // The order of this list does not decide: CustomParameters is taken although it stands after
    // the failing PASSWORD, while HTTPTIMEOUT comes later in the connection's own order and stays
    // 7 instead of 9.
    const auto properties =
        Properties({{u"USER", "u"}, {u"PASSWORD", cipher}, {u"CustomParameters", "f=json"}, {u"HTTPTIMEOUT", 9}});
    EXPECT_RESULT(connection->putref_ConnectionProperties(properties.get()), E_FAIL);
    EXPECT_EQ(Get(connection, &IMessageConnection::get_ConnectionProperties), properties);
    EXPECT_EQ(Get(connection, &IMessageConnectionImpl::get_CustomParameters), u"f=json");
    EXPECT_EQ(Get(connection, &IMessageConnectionConfig::get_HttpTimeout), 7);
    // An empty set clears CustomParameters but leaves the timeout at 7, so a missing key does not
    // reset every property.
    EXPECT_OK(connection->putref_ConnectionProperties(Properties({}).get()));
    EXPECT_EQ(Get(connection, &IMessageConnectionImpl::get_CustomParameters), u"");
    EXPECT_EQ(Get(connection, &IMessageConnectionConfig::get_HttpTimeout), 7);
    EXPECT_TRUE(Query<IPersistStream>(Get(connection, &IMessageConnection::CreateMessage)));

    RegKey::Create(HKEY_CURRENT_USER, u"Software\\VEMO\\Talvik Online\\SignIn\\Bing")
        .WriteString(u"AppID Override", u"id");
    BString id, second;
    ASSERT_OK(helper->get_AppID(kCallerProof, id.put(), second.put()));
    EXPECT_EQ(id.view(), u"id");
    // The machine's key takes precedence as soon as it exists, even without a value: the user's
    // "id" gives way to an empty string.
    ASSERT_TRUE(RegKey::Create(HKEY_LOCAL_MACHINE, u"Software\\VEMO\\Talvik Online\\SignIn\\Bing"));
    ASSERT_OK(helper->get_AppID(kCallerProof, id.put(), second.put()));
    EXPECT_EQ(id.view(), u"");
}

TEST(Settings, UrlCodingIsStrict) {
    const auto coder = As<IHttpUtility>(Connect());
    // é becomes its two UTF-8 bytes, C3 A9, and a space becomes %20 rather than a plus. Decoding
    // takes hex digits in either case and leaves a plus as it is.
    EXPECT_EQ(Get(coder, &IHttpUtility::UrlEncode, u"é =~"_bstr), u"%C3%A9%20%3D~");
    EXPECT_EQ(Get(coder, &IHttpUtility::UrlDecode, u"%c3%A9+"_bstr), u"é+");
    BString text;
    // A cut-off escape fails the whole call instead of passing through, and the error description
    // quotes the input.
    EXPECT_RESULT(coder->UrlDecode(u"a%4"_bstr, text.put()), E_FAIL);
    EXPECT_EQ(TakeErrorDescription(), u"Decoding of the url failed. Url: a%4");
}

}  // namespace
}  // namespace vemo::test
