/*
 * Ties a request to what its client keeps between requests: constructing a Transfer fills in the
 * engine, the cookie share and the accepted keys where they are missing, then starts an Exchange
 * over them, which answers the other calls.
 */
#include "platform/http/http.h"

#include "platform/http/exchange.h"

namespace vemo::http {

Client::Client() noexcept = default;

Client::~Client() {
    m_engine.reset();  // Its handles let go of the cookie jar.
    // libcurl refuses to free a share that a handle still uses. A null one, from a client without
    // transfers, does nothing.
    curl_share_cleanup(m_cookies.share);
}

Transfer::Transfer(Client& client, Request request, BodySink& sink) {
    if (!client.m_engine || !client.m_engine->Serves(request)) client.m_engine = Engine::Borrow(request);
    if (CURLSH*& share = client.m_cookies.share; !share) {
        share = curl_share_init();
        if (!share) throw std::bad_alloc();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    if (!client.m_acceptedKeys) client.m_acceptedKeys = std::make_unique<AcceptedKeys>();
    m_exchange =
        std::make_unique<Exchange>(client.m_engine, client.m_cookies, *client.m_acceptedKeys, std::move(request), sink);
    m_exchange->Start();
}

Transfer::~Transfer() = default;

void Transfer::Advance() { m_exchange->GetEngine().Advance(); }
bool Transfer::IsFinished() const noexcept { return m_exchange->IsFinished(); }
Reply& Transfer::GetReply() noexcept { return m_exchange->GetReply(); }

}  // namespace vemo::http
