// The answers of a server as a host receives them: HTTP and REST responses.
#include "servers.h"
#include "vemo/json.h"

namespace vemo::test {
namespace {

using Lines = std::vector<String>;

// Copies the lines out one by one, so the result stays as it is when the headers gain a line
// later; the clone test below relies on that.
Lines LinesOf(const ComPtr<IHttpHeaders>& headers) {
    const auto array = Get(headers, &IHttpHeaders::get_HeaderLines);
    Lines lines;
    for (LONG i = 0; i < Get(array, &IStringArray::get_Count); ++i)
        lines.push_back(Get(array, &IStringArray::get_Element, i));
    return lines;
}

/// A server that gives every request the answer held in `answer`.
struct Answering {
    // The handler reads this through `this` at each request, so a new value set between two
    // requests changes the next answer. It stands before `server` to be built first and destroyed
    // last, and the struct must stay where it was built.
    std::string answer;
    Server server{[this](const Seen&) { return answer; }};
};

// Asks for a connection anew on each call and passes `options` with the request, not with the
// connection. The response is used after the statement that held the connection has ended.
ComPtr<IHttpResponse> Receive(const ComPtr<IHttpRequest>& request, std::initializer_list<Property> options = {}) {
    ComPtr<IHttpResponse> response;
    Require(As<IMessageConnectionHttp>(Connect())->SendHttpRequest(request.get(), Properties(options).get(),
                                                                   response.put()));
    return response;
}

ComPtr<IRESTResponse> RestResponse(const Server& server, std::initializer_list<Property> options = {}) {
    const auto request = Create<IRESTRequest>(CLSID_RESTRequest);
    Require(request->BuildRequest(server.Url(), vemoHttpGet, nullptr));
    return As<IRESTResponse>(Receive(As<IHttpRequest>(request), options));
}

TEST(RestResponse, ServerErrorsBecomeCodesAndTexts) {
    // A nonzero `extendedCode` is the result itself: -2147024809 is 0x80070057, E_INVALIDARG, and
    // the text then leaves out the code 400. An `extendedCode` of 0 gives way to `code`, here 502.
    // Where both shapes meet, the outer 503 decides result and description, while the text still
    // shows the inner 400.
    const struct {
        const char* body;
        HRESULT code;
        const char* text;
    } cases[] = {
        {R"({"error":{"code":498,"message":"Invalid token","details":[]}})", ResultCode(0x80045319),
         "Error code: 498\nDescription: Token-based authentication failure.\nMessage: Invalid token\n"},
        {R"({"error":{"code":299}})", E_FAIL, "Error code: 299\nDetails: Generic Server Error.\n"},
        {R"({"error":{"extendedCode":-2147024809,"code":400,"details":["a",""]}})", E_INVALIDARG, "Details: a\n\n"},
        {R"({"error":{"extendedCode":0,"code":502,"details":[]}})", ResultCode(0x8004530A),
         "Error code: 502\nDescription: Bad Gateway.\n"},
        {R"({"error":{"message":"ssl required","details":[]}})", ResultCode(0x80040286),
         "Description: HTTPS (SSL) is required for connection URL.\nMessage: ssl required\n"},
        {R"({"status":"ERROR","code":429,"messages":["a","b"]})", ResultCode(0x80045322),
         "Error code: 429\nDescription: Too Many Requests.\nMessages: a\nb\n\n"},
        {R"({"error":{"code":400,"details":[]},"status":"error","code":503,"messages":[]})", ResultCode(0x8004530B),
         "Error code: 400\nDescription: Service Unavailable.\n"},
        {R"({"status":"ok","error":"text"})", ResultCode(0x80045308), "Description: Internal server error.\n"},
    };
    Answering server;
    for (const auto& test : cases) {
        // The HTTP status is 200 in each case, so the error can come from the body alone.
        server.answer = Answer(200, test.body);
        const auto response = RestResponse(server.server);
        // Only the last row is no error, though GetErrorInfo still fills in a code and a text for
        // it. The comparison goes by address: `test` must remain a reference into `cases`, and a
        // new error row belongs before the last.
        EXPECT_EQ(Get(response, &IRESTResponse::IsError), ToVariantBool(&test != std::end(cases) - 1)) << test.body;
        ComPtr<IErrorInfo> info;
        HRESULT code = S_OK;
        ASSERT_OK(response->GetErrorInfo(info.put(), &code));
        EXPECT_RESULT(code, test.code) << test.body;
        EXPECT_EQ(ToUtf8(Get(info, &IErrorInfo::GetDescription)), test.text);
    }
}

TEST(RestResponse, OtherBodiesAreNoErrorsAndNoObjects) {
    Answering server;
    ComPtr<IJSONObject> object;
    // Empty, not JSON, cut off, JSON but an array, and bytes that are not valid UTF-8.
    for (const char* body : {"", "<html>", R"({"error":{)", "[1,2]", "\x89PNG\xFF"}) {
        server.answer = Answer(200, body);
        const auto response = RestResponse(server.server);
        EXPECT_FALSE(Get(response, &IRESTResponse::IsError)) << body;
        EXPECT_TRUE(FAILED(response->GetJSONObject(object.put()))) << body;
        EXPECT_EQ(object, nullptr);
    }
    server.answer = Answer(200, "[1,2]");
    const auto array = RestResponse(server.server);
    // Asked twice, since the first reading must not use up the body.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(Get(Get(array, &IRESTResponse::GetJSONArray), &IJSONArray::get_Count), 2);

    ComPtr<IErrorInfo> info;
    EXPECT_RESULT(array->GetErrorInfo(info.put(), nullptr), E_POINTER);
    server.answer = Answer(200, "{}");
    // The body `{}` would parse as an object, so the failure comes from the answer having gone to
    // a file.
    const auto inFile = RestResponse(server.server, {{u"RESPONSE_TYPE", 1}, {u"OUTPUT_FILE", ScratchPath("out")}});
    EXPECT_RESULT(inFile->GetJSONObject(object.put()), E_UNEXPECTED);
    EXPECT_TRUE(TakeErrorDescription().starts_with(u"The response is not stream-based."));
}

TEST(HttpResponse, CloneCopiesAndAssignShares) {
    Answering server;
    for (const std::string_view bytes : {"body", ""}) {
        // The length is written out, 4 or 0, so the second round receives an answer with an
        // explicitly empty body.
        server.answer = "HTTP/1.1 201 Created\r\nA: 1\r\nContent-Type: text/xml\r\nContent-Length: " +
                        std::to_string(bytes.size()) + "\r\n\r\n" + std::string(bytes);
        const auto response = As<IClone>(RestResponse(server.server));
        const auto headers = Get(response, &IHttpResponse::get_Headers);
        const auto body = Get(response, &IHttpResponse::get_Body);
        const Lines lines = LinesOf(headers);
        const auto clone = Get(response, &IClone::Clone);
        EXPECT_FALSE(Get(response, &IClone::IsEqual, clone.get()));  // Alike, but with headers and body of its own.
        // Both changes come after the clone was made: headers or a body shared with it would show
        // them in the checks below.
        ASSERT_OK(headers->AddHeader(u"B: 2"_bstr));
        ASSERT_OK(body->Write("x", 1, nullptr));

        const auto clonedHeaders = Get(clone, &IHttpResponse::get_Headers);
        EXPECT_EQ(LinesOf(clonedHeaders), lines);
        EXPECT_EQ(Get(clonedHeaders, &IHttpHeaders::get_ContentType), u"Content-Type: text/xml");
        EXPECT_EQ(Text(Get(clone, &IHttpResponse::get_Body).get()), bytes);
        EXPECT_EQ(Get(clone, &IHttpResponse::get_StatusDescription), u"Created");
        EXPECT_TRUE(Query<IRESTResponse>(clone));
        EXPECT_FALSE(Get(response, &IClone::IsEqual, clone.get()));

        // With its body in a file this response has no stream, and neither has its clone.
        const auto plain = As<IClone>(
            Receive(Request(server.server.Url()), {{u"RESPONSE_TYPE", 1}, {u"OUTPUT_FILE", ScratchPath("file")}}));
        EXPECT_EQ(Get(Get(plain, &IClone::Clone), &IHttpResponse::get_Body), nullptr);
        // A property set also offers IClone, but it is no response to take over.
        EXPECT_RESULT(plain->Assign(Create<IClone>(CLSID_PropertySet).get()), E_INVALIDARG);
        EXPECT_OK(plain->Assign(response.get()));
        // Pointers are compared here, not contents: after Assign both responses hold the very same
        // headers and body.
        EXPECT_EQ(Get(plain, &IHttpResponse::get_Headers), headers);
        EXPECT_EQ(Get(plain, &IHttpResponse::get_Body), body);
        // Sharing both parts makes the two equal, yet they remain two objects and so are not
        // identical.
        EXPECT_TRUE(Get(response, &IClone::IsEqual, plain.get()));
        EXPECT_FALSE(Get(response, &IClone::IsIdentical, plain.get()));
    }
}

}  // namespace
}  // namespace vemo::test
