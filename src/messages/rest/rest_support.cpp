/*
 * Parses a response body as JSON and reads server errors from it. An error comes as an "error"
 * object, as a root whose "status" is "error", or as both; ServerError merges the two forms into
 * one failure code and one labelled text. The helpers treat missing members as absent and throw
 * only when memory runs out, so they must run inside the public functions that turn exceptions
 * into results.
 */
#include "messages/rest/rest_support.h"

#include <optional>

#include "hubkit/format.h"
#include "hubkit/stream_io.h"
#include "messages/error_object.h"
#include "messages/http/http_errors.h"

namespace vemo {
namespace {

template <class Container>
HRESULT ParseBody(IStream* body, REFCLSID clsid, Container** out) noexcept {
    RETURN_IF_NULL(out);
    *out = nullptr;
    RETURN_IF_NULL(body);
    ComPtr<IJSONReader> reader;
    ComPtr<Container> container;
    RETURN_IF_FAILED(CreateInstanceAs(reader, CLSID_JSONReader));
    RETURN_IF_FAILED(CreateInstanceAs(container, clsid));

    RETURN_IF_FAILED(Rewind(*body));
    // The result is held back so that the stream is rewound after a failed parse too; the next
    // reader counts on finding it at its start.
    HRESULT result = reader->ReadFromStream(body);
    if (SUCCEEDED(result)) result = container->ParseJSON(reader.get());
    RETURN_IF_FAILED(Rewind(*body));
    RETURN_IF_FAILED(result);
    return container.CopyTo(out);
}

/// A member of another type counts as absent, but running out of memory must not.
bool Found(HRESULT result, const VARIANT_BOOL& found) {
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return SUCCEEDED(result) && found;
}

// Nullopt stands for a member that is absent or cannot be read as a number, so a real 0 stays
// distinct from no value.
std::optional<LONG> NumberOf(IJSONObject& object, BSTR name) {
    LONG value = 0;
    VARIANT_BOOL found = VARIANT_FALSE;
    return Found(object.GetValueAsLong(name, &value, &found), found) ? std::optional(value) : std::nullopt;
}

// Serves objects by name and arrays by index. An absent text and an empty one look the same to the
// caller.
template <class Container, class Key>
String TextOf(Container& container, Key key) {
    BString value;
    VARIANT_BOOL found = VARIANT_FALSE;
    return Found(container.GetValueAsString(key, value.put(), &found), found) ? String(value.view()) : String();
}

/// The texts of an array, each on a line.
String LinesOf(IJSONObject& object, BSTR name) {
    ComPtr<IJSONArray> array;
    VARIANT_BOOL found = VARIANT_FALSE;
    // A missing list gives this fixed text, while an empty array gives no text at all, and so no
    // entry in the final message.
    if (!Found(object.GetValueAsArray(name, array.put(), &found), found) || !array) return u"Generic Server Error.";
    LONG count = 0;
    array->get_Count(&count);
    String lines;
    for (LONG i = 0; i < count; ++i) {
        // Each ends in a line feed, and the entry in one more: hosts show the lists with a blank line after them.
        if (const String text = TextOf(*array, i); !text.empty()) lines += text + u'\n';
    }
    return lines;
}

ComPtr<IJSONObject> ErrorObjectOf(IJSONObject& root) {
    ComPtr<IJSONObject> error;
    VARIANT_BOOL found = VARIANT_FALSE;
    return Found(root.GetValueAsObject(u"error"_bstr, error.put(), &found), found) ? error : nullptr;
}

bool HasErrorStatus(IJSONObject& root) { return EqualsNoCase(TextOf(root, u"status"_bstr), u"error"); }

/// What a server said, in either of its two forms or in both.
class ServerError {
public:
    explicit ServerError(IJSONObject& root) {
        if (const auto error = ErrorObjectOf(root)) {
            // An extended code that is no failure would turn the error into a success.
            m_extendedCode = NumberOf(*error, u"extendedCode"_bstr).value_or(S_OK);
            // When the extended code is a failure, the object's own "code" is not read, so its
            // number does not appear in the text either.
            if (SUCCEEDED(m_extendedCode)) TakeStatus(*error);
            m_message = TextOf(*error, u"message"_bstr);
            m_details = LinesOf(*error, u"details"_bstr);
        }
        // This form is read second, so its code, when it has one, replaces the status taken from
        // the error object.
        if (HasErrorStatus(root)) {
            TakeStatus(root);
            m_messages = LinesOf(root, u"messages"_bstr);
        }
    }

    /// The failure code and its standard description, which may be empty.
    std::pair<HRESULT, StringView> Classify() const noexcept {
        // The most specific source wins: the extended code, then the message about SSL, then the
        // status. An extended code has no description, so Text leaves that line out.
        if (FAILED(m_extendedCode)) return {m_extendedCode, {}};
        if (FindNoCase(m_message, u"SSL Required") != String::npos)
            return {E_SSL_REQUIRED, LoadString(StringId::SslRequired)};
        if (const HttpError* row = FindHttpErrorByStatus(m_status)) return {row->result, LoadString(row->text)};
        // A status without a row in the table still has to yield a failure.
        return {E_FAIL, {}};
    }

    String Text() const {
        const std::pair<StringView, StringView> entries[] = {{u"Error code: ", m_codeText},
                                                             {u"Description: ", Classify().second},
                                                             {u"Message: ", m_message},
                                                             {u"Details: ", m_details},
                                                             {u"Messages: ", m_messages}};
        String text;
        for (const auto& [label, entry] : entries) {
            // Empty entries are skipped with their labels. For code 500, message "m" and details
            // "d", the text has "Error code: 500", the description if there is one, "Message: m",
            // "Details: d" and a blank line.
            if (!entry.empty()) text.append(label).append(entry) += u'\n';
        }
        return text;
    }

private:
    static constexpr LONG kInternalServerError = 500;

    void TakeStatus(IJSONObject& object) {
        const auto code = NumberOf(object, u"code"_bstr);
        if (!code) return;
        m_status = *code;
        // The first code is the one shown, though the last one classifies: 404 in the error object
        // and 503 at the root show "404" but look up 503.
        if (m_codeText.empty()) m_codeText = Format("{}", *code);
    }

    HRESULT m_extendedCode = S_OK;
    // Hosts get the 500 row also for a body that is no error, as they always did.
    LONG m_status = kInternalServerError;
    String m_codeText;
    String m_message;
    String m_details;
    String m_messages;
};

}  // namespace

HRESULT RESTSupport::ConvertToJsonObject(IStream* body, IJSONObject** object) noexcept {
    return ParseBody(body, CLSID_JSONObject, object);
}

HRESULT RESTSupport::ConvertToJsonArray(IStream* body, IJSONArray** array) noexcept {
    return ParseBody(body, CLSID_JSONArray, array);
}

HRESULT RESTSupport::IsRESTError(IStream* body, VARIANT_BOOL* isError) noexcept try {
    RETURN_IF_FAILED(CopyOut(false, isError));
    RETURN_IF_NULL(body);
    ComPtr<IJSONObject> root;
    const HRESULT result = ConvertToJsonObject(body, root.put());
    if (SUCCEEDED(result)) return CopyOut(ErrorObjectOf(*root) || HasErrorStatus(*root), isError);
    // Running out of memory says nothing about the body, so it must not pass for "no error".
    if (result == E_OUTOFMEMORY) return result;
    // Clearing the thread's error object returns S_OK, so the caller gets success with the false
    // stored above.
    return SetErrorInfo(0, nullptr);  // The parser's complaint belongs to no failure.
}
CATCH_RETURN

HRESULT ParseRESTError(IStream* body, IErrorInfo** info, HRESULT* code) noexcept try {
    if (!body || !info || !code) return E_POINTER;
    *info = nullptr;
    *code = E_FAIL;
    ComPtr<IJSONObject> root;
    // A body that is no JSON object ends here, with the code still E_FAIL and no error
    // information.
    RETURN_IF_FAILED(RESTSupport::ConvertToJsonObject(body, root.put()));

    const ServerError error(*root);
    *code = error.Classify().first;
    ComPtr<IErrorInfo> object;
    RETURN_IF_FAILED(MakeErrorObject(error.Text().c_str(), GUID_NULL, object));
    return object.CopyTo(info);
}
CATCH_RETURN

}  // namespace vemo
