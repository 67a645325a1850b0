#include "transport/connection/downloads.h"

#include "transport/connection/basic_sends.h"
#include "transport/connection/output_file.h"
#include "transport/connection/server_errors.h"
#include "transport/http/header_lines.h"
#include "transport/http/url_text.h"
#include "transport/settings/host_environment.h"
#include "transport/tokens/authorization.h"

namespace vemo::downloads {
namespace {

constexpr std::string_view kPrompted = "GetFileWithPrompt";

/// Hosts written for the old connection take first = last for a mistake, and get E_INVALIDARG for it.
bool IsValidRange(ByteRange range) noexcept { return range.last < 0 || range.first < range.last; }

SendResult GetRange(ConnectionState& state, StringView url, ByteRange range, StringView file) {
    state.connection->headers.Clear();
    state.connection->headers.SetRangeHeader(range);
    return SendBasic(state, url, vemoHttpGet, nullptr, file);
}

HRESULT AddEntityTags(RequestHeaders& headers, std::initializer_list<StringView> tags) {
    String list;
    for (const StringView tag : tags) {
        if (tag.find_first_not_of(u"\t\n\r \"") != tag.npos) list.append(list.empty() ? u"" : u", ").append(tag);
    }
    return list.empty() ? S_OK : headers.Replace(u"If-None-Match", list);
}

/// The dialog that might clear a status up; null when there is none.
const CLSID* DialogFor(LONG status) noexcept {
    switch (status) {
        case HttpStatus::kBadServerCertificate:
        case HttpStatus::kBadCaCertificate: return &CLSID_SSLDialog;
        case HttpStatus::kUnauthorized: return &CLSID_ConnectDialog;
        case HttpStatus::kProxyUnauthorized: return &CLSID_ProxyDialog;
        default: return nullptr;
    }
}

/// Shows a dialog and applies what the user chose. S_FALSE when it cannot be shown.
HRESULT Prompt(ConnectionState& state, REFCLSID dialogClass, StringView url) {
    ComPtr<IPropertySet> choices = state.props;
    if (!choices && (FAILED(CreateInstanceAs(choices, CLSID_PropertySet)) ||
                     FAILED(choices->SetProperty(u"URL"_bstr, Variant(url)))))
        return S_FALSE;
    const auto dialog = CreateInstanceAs<IConnectionDialog>(dialogClass);
    if (!dialog) return S_FALSE;

    const auto logged = [&](HRESULT result, std::string_view event) {
        return state.trace.LogFailure(result, kPrompted, event, url);
    };
    const HRESULT shown = dialog->Show(nullptr, choices.get());
    const PropertyReader chosen(choices.get());
    if (dialogClass == CLSID_SSLDialog) {
        RETURN_IF_FAILED(logged(shown, "SSL dialog failed"));
        if (const auto verify = chosen.Boolean(u"SSLVERIFYPEER"_bstr))
            state.connection->settings.route.verifyPeer = verify != VARIANT_FALSE;
    } else if (dialogClass == CLSID_ConnectDialog) {
        RETURN_IF_FAILED(logged(shown, "Connect dialog failed"));
        Credentials credentials;
        RETURN_IF_FAILED(logged(GetCredentials(chosen, credentials), "Password decryption failed"));
        if (credentials.AreComplete()) state.SetHttpAuth(credentials, url);
    } else {
        RETURN_IF_FAILED(logged(shown, "Proxy dialog failed"));
        state.ApplyProxySettings();
    }
    return S_OK;
}

/// Unlike `SendBasic`, it adds no custom parameters, and renews the token even when that is disabled. Hosts of
/// prompted downloads give the whole URL.
HRESULT GetWithFreshToken(ConnectionState& state, StringView url, StringView file, LONG& status) {
    const String escaped = EscapeUrlSpaces(url);
    state.connection->headers.Clear();
    const HttpConnection::CallLimit limit(*state.connection, HttpConnection::CallLimit::kToFile);
    for (int refreshes = 0;; ++refreshes) {
        RETURN_IF_FAILED(SetTokenAndReferer(state, escaped));
        status = state.connection->Get(escaped, file);
        state.trace.LogLine(
            refreshes == 0 ? "GetFileWithPrompt: Initial statusCode" : "GetFileWithPrompt: Retried statusCode", status);
        state.RememberAcceptedCertificate(*state.connection);
        // Hosts that switch refreshing off still have a prompted download renew its token, as the old one did.
        if (!HttpStatus::IsTokenFailure(status) || refreshes == kMostTokenRefreshes) return S_OK;
        RETURN_IF_FAILED(
            state.trace.LogFailure(RefreshAuthToken(state, url), kPrompted, "RefreshAuthToken failed", url));
    }
}

}  // namespace

HRESULT DownloadRangeToStream(ConnectionState& state, std::string_view operation, BSTR url, ByteRange range,
                              IStream** body) {
    state.LogEntry(operation, View(url));
    if (body) *body = nullptr;
    if (!body || View(url).empty() || !IsValidRange(range))
        return state.trace.LogFailure(E_INVALIDARG, operation, "Failed", View(url));
    SendResult sent = GetRange(state, View(url), range, {});
    state.trace.LogFailure(sent.result, operation, "Failed", View(url));
    *body = sent.body.detach();  // Hosts read the server's own page of a failed download.
    return sent.result;
}

HRESULT DownloadRangeToFile(ConnectionState& state, std::string_view operation, BSTR url, ByteRange range, BSTR file) {
    state.LogEntry(operation, View(url));
    const auto logged = [&](HRESULT result) { return state.trace.LogFailure(result, operation, "Failed", View(url)); };
    if (View(url).empty() || View(file).empty() || !FolderExistsFor(View(file)) || !IsValidRange(range))
        return logged(E_INVALIDARG);
    // Hosts take a file that is there after the call for the new one, so the old one goes before anything is sent.
    if (!RemoveOldFile(View(file))) return logged(E_ACCESSDENIED);
    return logged(GetRange(state, View(url), range, View(file)).result);
}

HRESULT ConditionalGet(ConnectionState& state, BSTR url, BSTR tag1, BSTR tag2, IStream** body, DATE* expiry,
                       LONG* maxAge, BSTR* newTag) {
    state.LogEntry("ConditionalGet", View(url));
    RETURN_IF_NULL(url && body);
    *body = nullptr;
    if (newTag) *newTag = nullptr;
    state.connection->headers.Clear();
    RETURN_IF_FAILED(AddEntityTags(state.connection->headers, {View(tag1), View(tag2)}));
    const SendResult sent = SendBasic(state, View(url), vemoHttpGet);
    RETURN_IF_FAILED(state.trace.LogFailure(sent.result, "ConditionalGet", "Failed", View(url)));
    RETURN_IF_FAILED(ReportRESTError(sent.body.get()));

    const HttpAnswer& answer = state.connection->lastAnswer;
    if (LONG unwanted = 0; expiry) *expiry = ExtractExpiryDateTime(answer.headers, maxAge ? *maxAge : unwanted);
    const StringView tag = FindHeader(answer.headers, u"ETag");
    // Some servers ignore the condition.
    const bool isKnownTag = !tag.empty() && (tag == View(tag1) || tag == View(tag2));
    // Hosts written for the old connection keep their copy on a failure, which "not modified" therefore is.
    if (answer.status == HttpStatus::kNotModified || isKnownTag) return E_HTTP_NOT_MODIFIED;
    if (newTag) RETURN_IF_FAILED(CopyOut(tag, newTag));
    return sent.body.CopyTo(body);
}

HRESULT GetFileWithPrompt(ConnectionState& state, BSTR url, BSTR file) {
    state.LogEntry(kPrompted, View(url));
    const auto refuse = [&](HRESULT result, std::string_view event) {
        return state.trace.LogFailure(result, kPrompted, event, View(url));
    };
    if (View(url).empty() || View(file).empty()) return refuse(E_INVALIDARG, "Invalid arguments");
    if (!FolderExistsFor(View(file))) return refuse(E_INVALIDARG, "Output directory invalid");
    if (!RemoveOldFile(View(file))) return refuse(E_ACCESSDENIED, "Unable to delete existing file");

    LONG status = 0;
    RETURN_IF_FAILED(GetWithFreshToken(state, View(url), View(file), status));
    if (!HostShowsDialogs().value_or(false)) {
        state.trace.LogLine("GetFileWithPrompt: No UI, returning status", status);
        return MapHttpStatus(status);
    }

    // Hosts let the user try again as often as they like: only cancelling ends this loop.
    const String escaped = EscapeUrlSpaces(View(url));
    while (const CLSID* dialog = DialogFor(status)) {
        const HRESULT prompted = Prompt(state, *dialog, escaped);
        RETURN_IF_FAILED(prompted);
        if (prompted == S_FALSE) break;
        status = state.connection->Get(escaped, View(file));
        state.trace.LogLine("GetFileWithPrompt: Dialog retry statusCode", status);
    }
    state.trace.LogLine("GetFileWithPrompt: Exit", status);
    return MapHttpStatus(status);
}

}  // namespace vemo::downloads
