#include "transport/connection/download_batch.h"

#include "transport/tokens/authorization.h"

namespace vemo {

bool DownloadBatch::Run(const std::vector<DownloadItem>& items, std::size_t concurrency, CancelTracker* tracker) {
    for (auto next = items.begin(); next != items.end() || !m_running.empty();) {
        if (tracker && !tracker->Continue()) return false;
        for (; next != items.end() && m_running.size() < concurrency; ++next) {
            m_onStarted(*next);
            Send(m_running.emplace_back(*next));
        }
        if (auto& first = m_running.front().download; first && !first->IsFinished()) first->Advance();
        m_running.remove_if([&](Job& job) { return Settle(job); });
    }
    return true;
}

void DownloadBatch::Send(Job& job) {
    job.tokenGeneration = m_tokenGeneration;
    m_connection.headers.Clear();
    m_connection.headers.SetRangeHeader(job.item.range);
    if (SUCCEEDED(SetTokenAndReferer(m_state, job.item.url)))
        job.download.emplace(m_connection, job.item.url, job.item.file);
}

bool DownloadBatch::Settle(Job& job) {
    if (job.download && !job.download->IsFinished()) return false;
    Response response = job.download ? job.download->TakeResponse() : Response();
    job.download.reset();
    if (HttpStatus::IsTokenFailure(response.GetStatusCode()) && job.refreshes < kMostTokenRefreshes &&
        RefreshToken(job)) {
        ++job.refreshes;
        Send(job);
        return false;
    }
    m_onFinished(job.item, response);
    return true;
}

// One refresh serves all the requests that were refused with the same token.
bool DownloadBatch::RefreshToken(const Job& job) {
    if (job.tokenGeneration != m_tokenGeneration) return true;
    m_refreshFailed = m_refreshFailed || FAILED(RefreshAuthToken(m_state, job.item.url));
    if (!m_refreshFailed) ++m_tokenGeneration;
    return !m_refreshFailed;
}

}  // namespace vemo
