// A token service on loopback, and a host that signs its users in there.
#pragma once

#include <algorithm>
#include <atomic>

#include "servers.h"

namespace vemo::test {

/// Hands out the tokens T1, T2..., with no expiry unless `expires` (milliseconds since 1970) is given, and to a GET
/// the public key under which plain HTTP gets the values.
inline Server::Script TokenService(const std::atomic<long long>* expires = nullptr) {
    return [count = 0, expires](const Seen& seen) mutable {
        if (seen.method == "GET") return Json(R"({"publicKey":"10001","modulus":")" + std::string(256, 'D') + "\"}");
        const std::string expiry = expires ? R"(,"expires":)" + std::to_string(expires->load()) : "";
        return Json(R"({"token":"T)" + std::to_string(++count) + '"' + expiry + "}");
    };
}

inline std::size_t TokensHandedOut(const Server& tokens) {
    return static_cast<std::size_t>(std::ranges::count(tokens.Requests(), "POST", &Seen::method));
}

inline String TokenOf(const ComPtr<IMessageConnection>& connection) {
    BString token, referer;
    Require(As<IMessageConnectionImpl>(connection)->GetToken(nullptr, token.put(), referer.put()));
    return String(token.view());
}

/// A service in the server's process that signs its users in one after the other on one connection, which asks for a
/// token unless one is cached, and hands out what it then finds. Over plain HTTP: the values go encrypted. Its server's
/// URL is that of the service, so that the tokens of no other service in the process are found.
struct SignInDesk {
    String TokenFor(const std::string& user) const {
        Require(connection->putref_ConnectionProperties(Properties({{u"URL", tokens.base + "/a/services"},
                                                                    {u"TOKENSERVICEURL", tokens.base},
                                                                    {u"AdminURL", tokens.base},
                                                                    {u"USER", user},
                                                                    {u"PASSWORD", "pw"},
                                                                    {u"SERVERTYPE", 1},
                                                                    {u"InServerConnection", true},
                                                                    {u"HandshakeFinished", true}})
                                                            .get()));
        return TokenOf(connection);
    }

    const Server& tokens;
    ComPtr<IMessageConnection> connection = Connect();
};

}  // namespace vemo::test
