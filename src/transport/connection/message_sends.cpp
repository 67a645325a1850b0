#include "transport/connection/message_sends.h"

#include "hubkit/message_namespaces.h"
#include "hubkit/stream_io.h"
#include "transport/connection/basic_sends.h"
#include "transport/http/url_text.h"

namespace vemo::sends {
namespace {

HRESULT WriteMessage(const ConnectionState& state, StringView url, ISystemMessage& message, IStream& stream) {
    const auto logged = [&](HRESULT result, std::string_view event) {
        return state.trace.LogFailure(result, "Send", event, url);
    };
    if (state.msgFormat == kSoapFormat) return logged(message.WriteXML(&stream), "WriteXML failed");
    RETURN_IF_FAILED(logged(XmlNamespaceUtil::SetStreamVersionWithMsgNamespace(&message, &stream),
                            "SetStreamVersionWithMsgNamespace failed"));
    const auto persistent = Query<IPersistStream>(&message);
    if (!persistent) return logged(E_NOINTERFACE, "IPersistStreamPtr invalid");
    return logged(persistent->Save(&stream, kKeepDirty), "Save failed");
}

HRESULT ReadMessage(const ConnectionState& state, StringView url, IStream* stream, ComPtr<ISystemMessage>& message) {
    const bool isSoap = state.msgFormat == kSoapFormat;
    RETURN_IF_FAILED(CreateInstanceAs(message, isSoap ? CLSID_Message : CLSID_BinaryMessage));
    if (isSoap) return state.trace.LogFailure(message->ReadXML(stream), "Send", "ReadXML failed", url);
    return state.trace.LogFailure(Query<IPersistStream>(message)->Load(stream), "Send", "Load failed", url);
}

/// A SOAP 1.1 server sends its faults with status 500. When the body is one, its text replaces that of the status.
void ReportSoapFault(IStream& body, HRESULT result) {
    ComPtr<IErrorInfo> statusError;
    GetErrorInfo(0, statusError.put());
    ComPtr<ISystemMessage> fault;
    HRESULT faultCode = S_OK;
    ComPtr<IErrorInfo> faultInfo;
    BString text;
    const bool isFault = SUCCEEDED(CreateInstanceAs(fault, CLSID_Message)) && SUCCEEDED(Rewind(body)) &&
                         SUCCEEDED(fault->ReadXML(&body)) && SUCCEEDED(fault->get_FaultCode(&faultCode)) &&
                         FAILED(faultCode) && SUCCEEDED(fault->get_FaultInfo(faultInfo.put())) && faultInfo &&
                         SUCCEEDED(faultInfo->GetDescription(text.put())) && !text.view().empty();
    if (isFault) {
        ReportConnectionError(result, text.view());
    } else {
        SetErrorInfo(0, statusError.get());  // Reading the body may have left its own.
    }
}

SendResult SendLogged(ConnectionState& state, std::string_view operation, StringView url, LONG method, IStream* body) {
    SendResult sent = SendBasic(state, url, method, body);
    state.trace.LogStep(operation, "SendBasic called", url);
    state.trace.LogFailure(sent.result, operation, "SendBasic failed", url);
    return sent;
}

HRESULT RefuseEmptyRequest(const ConnectionState& state, std::string_view operation, StringView url) {
    return state.trace.LogFailure(ReportHttpStatus(HttpStatus::kNoContent), operation, "Empty request", url);
}

}  // namespace

HRESULT Send(ConnectionState& state, BSTR url, ISystemMessage* request, ISystemMessage** response) {
    state.trace.LogStep("Send", "Entry", View(url));
    // Hosts test Send and CheckUrl for E_INVALIDARG, and the other sends for E_POINTER, as each always answered.
    if (!url || !response) return state.trace.LogFailure(E_INVALIDARG, "Send", "Invalid arguments", View(url));
    state.DumpState();
    *response = nullptr;
    if (!request) return RefuseEmptyRequest(state, "Send", View(url));

    ComPtr<IStream> body;
    RETURN_IF_FAILED(CreateInstanceAs(body, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(WriteMessage(state, View(url), *request, *body));
    RequestHeaders& headers = state.connection->headers;
    headers.Clear();
    headers.Add(state.msgFormat == kSoapFormat ? u"Content-Type: text/xml" : u"Content-Type: application/octet-stream");
    headers.Add(u"SOAPAction: \"\"");
    const SendResult sent = SendLogged(state, "Send", View(url), vemoHttpPost, body.get());
    // Hosts take a fault sent as a 500 by its status alone, and read no message from it.
    if (FAILED(sent.result)) {
        if (state.msgFormat == kSoapFormat && sent.body &&
            state.connection->lastAnswer.status == HttpStatus::kServerError)
            ReportSoapFault(*sent.body, sent.result);
        return sent.result;
    }

    state.trace.LogLine("Send: StatusCode", state.connection->lastAnswer.status);
    ComPtr<ISystemMessage> answer;
    RETURN_IF_FAILED(ReadMessage(state, View(url), sent.body.get(), answer));
    state.trace.LogStep("Send", "Success", View(url));
    return answer.CopyTo(response);
}

HRESULT SendRaw(ConnectionState& state, BSTR url, IStream* request, IStream** response) {
    state.trace.LogStep("SendRaw", "Entry", View(url));
    if (!url || !response) return state.trace.LogFailure(E_POINTER, "SendRaw", "Invalid arguments", View(url));
    state.DumpState();
    *response = nullptr;
    if (!request) return RefuseEmptyRequest(state, "SendRaw", View(url));

    state.connection->headers.Clear();
    // Hosts give a whole header line here, name and all.
    RETURN_IF_FAILED(state.connection->headers.Add(state.Properties().TextOrEmpty(u"CONTENTTYPE"_bstr)));
    SendResult sent = SendLogged(state, "SendRaw", View(url), vemoHttpPost, request);
    *response = sent.body.detach();
    return sent.result;
}

HRESULT MultipartPost(ConnectionState& state, BSTR url, IPropertySetArray* parts, IStream** response) {
    state.LogEntry("MultipartPost", View(url));
    if (response) *response = nullptr;
    state.connection->headers.Clear();
    const SendResult sent = MultipartPostBasic(state, url, parts, response != nullptr);
    RETURN_IF_FAILED(state.trace.LogFailure(sent.result, "MultipartPost", "Failed", View(url)));
    return sent.body.CopyTo(response);
}

HRESULT Delete(ConnectionState& state, BSTR url, IStream** response) {
    state.LogEntry("Delete", View(url));
    if (!url || !response) return state.trace.LogFailure(E_POINTER, "Delete", "Invalid arguments", View(url));
    *response = nullptr;
    state.connection->headers.Clear();
    const SendResult sent = SendLogged(state, "Delete", View(url), vemoHttpDelete, nullptr);
    RETURN_IF_FAILED(sent.result);
    state.trace.LogStep("Delete", sent.body ? "Success" : "No response stream", View(url));
    return sent.body.CopyTo(response);
}

HRESULT CheckUrl(ConnectionState& state, BSTR url, VARIANT_BOOL* ok) {
    if (!url || !ok) return E_INVALIDARG;  // Not E_POINTER: hosts test for this code.
    state.DumpState();
    *ok = VARIANT_FALSE;
    state.connection->headers = {};
    // Hosts probe servers that answer a GET with a whole page, so the probe is an empty POST as it always was.
    state.connection->headers.Add(u"Content-Type: text/html");
    ComPtr<IStream> ignored;
    RETURN_IF_FAILED(MapHttpStatus(state.connection->Send(EscapeUrlSpaces(View(url)), vemoHttpPost, nullptr, ignored)));
    return CopyOut(true, ok);
}

HRESULT CreateMessage(ConnectionState& state, ISystemMessage** message) {
    RETURN_IF_NULL(message);
    *message = nullptr;
    state.DumpState();
    if (state.msgFormat != kSoapFormat && state.msgFormat != kBinaryFormat) return E_UNEXPECTED;
    ComPtr<ISystemMessage> made;
    RETURN_IF_FAILED(CreateInstanceAs(made, state.msgFormat == kSoapFormat ? CLSID_Message : CLSID_BinaryMessage));
    return made.CopyTo(message);
}

HRESULT GetHttpResponseHeaders(ConnectionState& state, BSTR* block) {
    RETURN_IF_NULL(block);
    state.trace.LogLine("GetHttpResponseHeaders: Entry");
    state.DumpState();
    state.trace.LogHeaders("GetHttpResponseHeaders: Success", state.connection->lastAnswer.headers);
    return CopyOut(state.connection->lastAnswer.headers, block);
}

}  // namespace vemo::sends
