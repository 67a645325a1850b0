#include "transport/connection/many_downloads.h"

#include "hubkit/stream_io.h"
#include "transport/connection/cache_request.h"
#include "transport/connection/download_batch.h"
#include "transport/connection/server_errors.h"
#include "transport/http/url_text.h"

namespace vemo::downloads {
namespace {

constexpr std::size_t kUsualConcurrency = 16;

/// Tells the caller that its batch is over, however that came about.
struct Completion {
    ~Completion() { callback.OnCompleted(); }

    CDownloadManyCallback& callback;
};

/// Keeps the first answer for each URL.
struct Collector final : CDownloadManyCallback {
    LONG OnRequestStarted(const String&, ByteRange) noexcept override { return 0; }
    LONG OnFileDownloaded(LONG, const String&, const String&) noexcept override { return 0; }
    void OnCompleted() noexcept override {}

    LONG OnResponse(bool, String url, Response& response, ByteRange) noexcept override try {
        responses.try_emplace(std::move(url), std::move(response));
        return 0;
    } catch (...) {
        complete = false;
        return 0;
    }

    std::unordered_map<String, Response> responses;
    bool complete = true;
};

/// Null when the batch cannot start: only the usual kind of connection downloads side by side.
HttpConnectionWinInetEx* BeginBatch(const ConnectionState& state, const std::string& operation, bool isEmpty) {
    state.trace.LogLine(operation + ": Entry");
    state.DumpState();
    auto* const connection = isEmpty ? nullptr : dynamic_cast<HttpConnectionWinInetEx*>(state.connection.get());
    // Hosts written for the old connection get 0 from every batch: it never could run one.
    if (!connection)
        state.trace.LogLine(operation + (isEmpty ? ": No URLs to process" : ": HttpConnectionWinInetEx cast failed"));
    return connection;
}

ByteRange RangeAt(const BatchOptions& options, std::size_t index) noexcept {
    return index < options.ranges.size() ? options.ranges[index] : ByteRange();
}

bool Run(DownloadBatch batch, const std::vector<DownloadItem>& items, const BatchOptions& options) {
    return batch.Run(items, options.concurrency > 0 ? options.concurrency : kUsualConcurrency, options.tracker);
}

CacheRequest CacheRequestFor(const ConnectionState& state, const DownloadItem& item) {
    state.connection->headers.Clear();  // They are those of whichever request was sent last.
    return {state, item.url, nullptr};
}

bool AnswerFromCache(const ConnectionState& state, CDownloadManyCallback& callback, const DownloadItem& item) {
    const auto hit = item.range == ByteRange() ? CacheRequestFor(state, item).CacheLookup() : nullptr;
    ComPtr<IMemoryBlobStream> body;
    if (!hit || FAILED(CreateBlobStream(hit->body, body))) return false;
    Response response;
    response.SetResponseData(body.get());
    response.SetStatusCode(hit->answer.status);
    response.SetStatusDescription(hit->answer.description);
    callback.OnRequestStarted(item.url, item.range);
    callback.OnResponse(true, item.url, response, item.range);
    state.trace.LogLine("DownloadManyStreams: Response from cache", item.url);
    return true;
}

void StoreInCache(const ConnectionState& state, const DownloadItem& item, const Response& response) {
    if (item.range != ByteRange() || !HttpStatus::IsSuccess(response.GetStatusCode())) return;
    const HttpAnswer answer{response.GetStatusCode(), response.GetStatusDescription(), response.GetReponseHeaders()};
    // A refusal inside a 200 would be served for ever, and the token never renewed.
    if (HttpStatus::IsTokenFailure(CheckResponseForError(state, answer, response.GetResponseData()))) return;
    CacheRequestFor(state, item).CacheInsert(answer, response.GetResponseData());
}

bool DownloadStreams(ConnectionState& state, CDownloadManyCallback& callback, const std::vector<String>& urls,
                     const BatchOptions& options, bool stores) {
    const Trace& trace = state.trace;
    auto* const connection = BeginBatch(state, "DownloadManyStreams", urls.empty());
    if (!connection) return false;
    const Completion completion{callback};
    const bool cached = state.useInMemoryCache;
    if (!state.customParameters.empty()) trace.LogLine("DownloadManyStreams: Custom parameters added");
    trace.LogLine(cached ? "DownloadManyStreams: Using in-memory cache" : "DownloadManyStreams: Using direct download");

    std::vector<DownloadItem> items;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        // Hosts find each answer under the URL that was sent, custom parameters and all.
        DownloadItem item{AppendQueryToUrl(urls[i], state.customParameters), {}, RangeAt(options, i)};
        if (!cached || !AnswerFromCache(state, callback, item)) items.push_back(std::move(item));
    }
    if (items.empty()) {
        trace.LogLine("DownloadManyStreams: All responses fetched from cache");
        return true;
    }
    if (cached) trace.LogLine("DownloadManyStreams: Downloading remaining URLs");

    // With the cache on, callers take a start notice to mean that the answer came from there.
    const auto onStarted = [&](const DownloadItem& item) {
        if (!cached) callback.OnRequestStarted(item.url, item.range);
    };
    const auto onFinished = [&](const DownloadItem& item, Response& response) {
        if (stores) StoreInCache(state, item, response);
        callback.OnResponse(response.GetResponseData() != nullptr, item.url, response, item.range);
    };
    const bool ranToEnd = Run({state, *connection, onStarted, onFinished}, items, options);
    trace.LogLine("DownloadManyStreams: DownloadManyStreams returned", ranToEnd);
    trace.LogLine("DownloadManyStreams: Exit");
    return ranToEnd;
}

}  // namespace

bool DownloadManyStreams(ConnectionState& state, CDownloadManyCallback& callback, const std::vector<String>& urls,
                         const BatchOptions& options) {
    return DownloadStreams(state, callback, urls, options, state.useInMemoryCache);
}

bool DownloadManyFiles(ConnectionState& state, CDownloadManyCallback& callback,
                       const std::vector<std::pair<String, String>>& urlsAndFiles, const BatchOptions& options) {
    auto* const connection = BeginBatch(state, "DownloadManyFiles", urlsAndFiles.empty());
    if (!connection) return false;
    const Completion completion{callback};
    std::vector<DownloadItem> items;
    for (std::size_t i = 0; const auto& [url, file] : urlsAndFiles) {
        const ByteRange range = RangeAt(options, i++);
        if (file.empty()) {
            callback.OnFileDownloaded(HttpStatus::kOutputFileError, url, file);
        } else {
            items.push_back({url, file, range});  // Hosts give files their whole URLs, with no custom parameters.
        }
    }

    state.trace.LogLine("DownloadManyFiles: DownloadManyFiles called");
    const auto onStarted = [&](const DownloadItem& item) { callback.OnRequestStarted(item.url, item.range); };
    const auto onFinished = [&](const DownloadItem& item, Response& response) {
        callback.OnFileDownloaded(response.GetStatusCode(), item.url, item.file);
    };
    const bool ranToEnd = Run({state, *connection, onStarted, onFinished}, items, options);
    state.trace.LogLine("DownloadManyFiles: Exit");
    return ranToEnd;
}

bool DownloadManyStreamsSync(ConnectionState& state, const std::vector<String>& urls,
                             std::unordered_map<String, Response>& responses) {
    responses.clear();
    state.trace.LogLine("DownloadManyStreamsSync: Entry");
    state.DumpState();
    state.trace.LogLine("DownloadManyStreamsSync: DownloadManyStreams called");
    Collector collector;
    // It fills the cache for other connections even when this one does not read it.
    const bool ranToEnd = DownloadStreams(state, collector, urls, {}, true);
    responses = std::move(collector.responses);
    state.trace.LogLine("DownloadManyStreamsSync: Exit");
    return ranToEnd && collector.complete;
}

}  // namespace vemo::downloads
