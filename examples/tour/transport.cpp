/*
 * Shows a connection that signs in by itself and then answers from its cache, against a small
 * server in the same process. TinyServer answers one peer at a time on its own thread and counts
 * complete requests. ShowTransport prints that count after each of two identical requests, so the
 * sign-in and the cache hit both become visible.
 */
#include "vemo/transport.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tour.h"
#include "vemo/collections.h"
#include "vemo/json.h"

namespace tour {
namespace {

/// A map server and its token service on one loopback port. It refuses requests without its token.
class TinyServer {
public:
    TinyServer() {
        // Port 0 lets the system choose a free port, and getsockname writes the chosen one back
        // for the base URL.
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        Check(bind(m_socket, generic, size) || listen(m_socket, 4) || getsockname(m_socket, generic, &size) ? E_FAIL
                                                                                                            : S_OK);
        m_base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        // Started last, when the socket already listens and the base URL is set.
        m_thread = std::thread([this] {
            for (int peer = 0; (peer = accept(m_socket, nullptr, nullptr)) >= 0; close(peer)) Serve(peer);
        });
    }

    ~TinyServer() {
        // Shutting the socket down makes the blocked accept fail, which ends the loop. The
        // descriptor is closed only after the join, so the thread cannot use a number that has
        // been given out again.
        shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        close(m_socket);
    }

    BString Url(const char* path) const { return ToBString(m_base + path); }
    std::string Requests() const { return std::to_string(m_requests); }

private:
    static std::string AnswerTo(const std::string& request) {
        if (request.starts_with("GET /admin/publicKey"))
            return R"({"publicKey":"10001","modulus":")" + std::string(256, 'B') + "\"}";
        if (request.starts_with("POST /tokens")) return R"({"token":"open-sesame"})";
        return request.find("token=open-sesame") != request.npos ? R"({"name":"Rivers"})" : R"({"error":{"code":499}})";
    }

    void Serve(int peer) {
        std::string request;
        const auto isComplete = [&] {
            // A GET is complete at the blank line after its headers. A POST is recognised by the
            // end of its form instead, so encrypted=true must be the last field sent.
            return request.ends_with(request.starts_with("POST") ? "&encrypted=true" : "\r\n\r\n");
        };
        for (char c = 0; !isComplete(); request += c) {
            // A TLS handshake starts with byte 0x16, which is below 'A', while HTTP methods start
            // with a capital letter. A peer dropped here is not counted.
            if (read(peer, &c, 1) != 1 || (request.empty() && c < 'A')) return;  // It does not speak TLS.
        }
        // Counted before the answer goes out, so a client that has its answer sees the count
        // include it. The counter is atomic because another thread reads it.
        ++m_requests;
        // There is no content length; the accept loop closes the peer after Serve, and that marks
        // the end of the body.
        const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + AnswerTo(request);
        send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    const int m_socket = socket(AF_INET, SOCK_STREAM, 0);
    std::string m_base;
    std::atomic<int> m_requests = 0;
    std::thread m_thread;
};

void ShowTransport() {
    // Keeps a proxy set in the environment from taking the loopback requests, and is done before
    // the server's thread starts.
    setenv("no_proxy", "127.0.0.1", 1);
    const TinyServer server;
    const auto properties = Create<IPropertySet>(CLSID_PropertySet);
    Check(properties->SetProperty(u"URL"_bstr, Variant(server.Url("/maps/services"))));
    Check(properties->SetProperty(u"AdminURL"_bstr, Variant(server.Url("/admin"))));
    Check(properties->SetProperty(u"TOKENSERVICEURL"_bstr, Variant(server.Url("/tokens"))));
    Check(properties->SetProperty(u"SERVERTYPE"_bstr, Variant(1)));
    Check(properties->SetProperty(u"USER"_bstr, Variant(u"ann")));
    Check(properties->SetProperty(u"PASSWORD"_bstr, Variant(u"never sent in the clear")));
    const auto connection = Create<IMessageConnection>(CLSID_MessageConnection);
    Check(connection->putref_ConnectionProperties(properties.get()));
    Check(Query<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));

    // The first request is refused. The connection fetches the public key, signs in, and asks again.
    const auto rest = Query<IMessageConnectionREST>(connection);
    ComPtr<IJSONObject> layer;
    Check(rest->SendRESTRequest(server.Url("/maps/rest/layers/0"), vemoHttpGet, nullptr, layer.put()));
    BString name;
    VARIANT_BOOL found = VARIANT_FALSE;
    Check(layer->GetValueAsString(u"name"_bstr, name.put(), &found));
    Show("layer 0 is", name.view());
    Show("requests, with signing in", server.Requests());

    Check(rest->SendRESTRequest(server.Url("/maps/rest/layers/0"), vemoHttpGet, nullptr, layer.put()));
    Show("and after a cache hit", server.Requests());
}

const Chapter kChapter{8, "HTTP", ShowTransport};

}  // namespace
}  // namespace tour
