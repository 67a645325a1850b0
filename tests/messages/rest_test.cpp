/*
 * Checks how REST parameters of many types become query text, and how that text ends up in a URL,
 * a form body or multipart parts. The fixture gives its tests a new parameter list and a new
 * request, so state builds up only within one test. Values go in through the Add methods, come out
 * through BuildQueryString and reach the request through BuildRequest or BuildRequestEx. Python's
 * form parser gives a second opinion on the encoding, and the last test runs the same path while
 * allocations fail.
 */
#include "support/faults.h"
#include "support/testing.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/messages.h"

namespace vemo::test {
namespace {

struct Rest : testing::Test {
    // The helper interface belongs to the same object as the parameters. A test that expects the
    // build to fail calls BuildQueryString itself, because this method hands the result to
    // Require.
    std::string QueryText() const {
        const auto [text, result] = As<ICPPRESTParametersHelper>(parameters)->BuildQueryString();
        Require(result);
        return ToUtf8(text);
    }

    ComPtr<IRESTParameters> parameters = Create<IRESTParameters>(CLSID_RESTParameters);
    ComPtr<IRESTRequest> request = Create<IRESTRequest>(CLSID_RESTRequest);
};

TEST_F(Rest, EachTypeHasItsQueryText) {
    const auto array = Create<IJSONArray>(CLSID_JSONArray);
    ASSERT_OK(array->ParseString(u"[1, \"a\"]"_bstr));
    // A date counts days from 30 December 1899, so 25569 is 1 January 1970 and 25570 is one day
    // later, 86,400,000 ms. A VT_BOOL of 1 reads as false because VARIANT_TRUE is -1. The text of
    // 1e20 is 1e+20, whose plus sign must be escaped, or a form reader would take it for a blank.
    const std::pair<Variant, const char*> cases[] = {
        {Variant(VT_NULL, 0), ""},
        {Variant(u"1=1 -._~\u00E9"), "1%3D1%20-._~%C3%A9"},
        {Variant(VT_UI4, UINT32_MAX), "4294967295"},
        {Variant(-5), "-5"},
        {Variant(0.1), "0.10000000000000001"},
        {Variant(1e20), "1e%2B20"},
        {Variant(0.5f), "0.5"},
        {Variant(true), "true"},
        {Variant(VT_BOOL, SHORT{1}), "false"},
        {Variant(VT_DATE, 25570.0), "86400000"},
        {Variant(array.get()), "%5B1%2C%22a%22%5D"},
    };
    // The name stays "v" throughout, so the single pair in the text also shows that a later add
    // replaces the earlier value.
    for (const auto& [value, text] : cases) {
        EXPECT_OK(parameters->AddVariant(u"v"_bstr, value));
        EXPECT_EQ(QueryText(), std::string("v=") + text);
    }
    for (const Variant& value : {Variant(VT_UI8, 1), Variant(VT_CY, 1), Variant(BString()), Variant(request.get())})
        EXPECT_RESULT(parameters->AddVariant(u"v"_bstr, value), E_INVALIDARG);
    EXPECT_RESULT(parameters->AddLong(u""_bstr, 1), E_INVALIDARG);
}

TEST_F(Rest, TheTextIsRebuiltOnlyAfterTheObjectsOwnChanges) {
    EXPECT_EQ(QueryText(), "");
    for (const BSTR name : {u"A"_bstr, u"b"_bstr, u"c"_bstr}) ASSERT_OK(parameters->AddNull(name));
    // Names match without regard to case, and the first spelling stays: "a" gives "A" its new
    // value.
    ASSERT_OK(parameters->AddLong(u"a"_bstr, 2));
    EXPECT_EQ(QueryText(), "A=2&b=&c=");
    ASSERT_OK(parameters->RemoveParameter(u"a"_bstr));
    // The last entry moves into the gap: A, b, c without A becomes c, b.
    EXPECT_EQ(QueryText(), "c=&b=");

    // A change made through the property set goes unnoticed by the parameter object, which still
    // hands out the text it built before.
    ASSERT_OK(Get(parameters, &IRESTParametersImpl::get_Properties)->SetProperty(u"b"_bstr, Variant(1.5f)));
    EXPECT_EQ(QueryText(), "c=&b=");
    // Removing an absent name changes nothing, yet it drops the kept text. The next build
    // therefore meets the float set above and refuses it.
    EXPECT_RESULT(parameters->RemoveParameter(u"none"_bstr), S_FALSE);
    const auto [text, result] = As<ICPPRESTParametersHelper>(parameters)->BuildQueryString();
    EXPECT_RESULT(result, E_INVALIDARG);
    EXPECT_EQ(text, u"");
}

TEST_F(Rest, ParametersGoIntoTheUrl) {
    ASSERT_OK(parameters->AddString(u"f"_bstr, u"json"_bstr));
    // The joint depends on the URL: "?" if it has none, nothing if it ends in one, "&" if a query
    // is already there.
    for (const auto& [url, built] : {std::pair{u"q", u"q?f=json"}, {u"q?", u"q?f=json"}, {u"q?a=1", u"q?a=1&f=json"}}) {
        EXPECT_OK(request->BuildRequest(BString(url), vemoHttpHead, parameters.get()));
        EXPECT_EQ(Get(request, &IHttpRequest::get_URL), built);
    }
    EXPECT_RESULT(request->BuildRequest(nullptr, vemoHttpGet, nullptr), E_INVALIDARG);
    EXPECT_RESULT(request->BuildRequest(u"q"_bstr, 5, nullptr), E_INVALIDARG);
    EXPECT_EQ(TakeErrorDescription(), u"Only GET, POST, PUT and DELETE methods supported.");
}

TEST_F(Rest, PythonReadsAFormBodyBack) {
    ASSERT_OK(parameters->AddString(u"a&b"_bstr, u"x y+z=%41\u20AC\U0001F30D"_bstr));
    ASSERT_OK(parameters->AddDouble(u"n"_bstr, 1e20));
    ASSERT_OK(request->BuildRequest(u"q"_bstr, vemoHttpPost, parameters.get()));
    EXPECT_EQ(Get(request, &IHttpRequest::get_URL), u"q");
    EXPECT_EQ(Get(Get(request, &IHttpRequest::get_Headers), &IHttpHeaders::get_ContentType),
              u"Content-Type: application/x-www-form-urlencoded");
    // The command below opens the file by its bare name, so it has to lie in the directory where
    // the command runs.
    WriteFile(ScratchPath("form"), BytesOf(*Get(request, &IHttpRequest::get_Body)));
    EXPECT_EQ(
        RunCommand(R"py(python3 -c "import urllib.parse as p; print(ascii(p.parse_qsl(open('form').read())))")py"),
        "[('a&b', 'x y+z=%41\\u20ac\\U0001f30d'), ('n', '1e+20')]\n");

    // Without parameters the body of the POST before stays in place.
    ASSERT_OK(request->BuildRequest(u"r"_bstr, vemoHttpPut, nullptr));
    EXPECT_EQ(BytesOf(*Get(request, &IHttpRequest::get_Body)), ReadFile(ScratchPath("form")));
}

TEST_F(Rest, MultipartValuesAreNotEncoded) {
    const auto build = [&](IRESTParameters* p) { return request->BuildRequestEx(u"q"_bstr, vemoHttpGet, -1, p); };
    EXPECT_RESULT(build(nullptr), S_FALSE);
    EXPECT_RESULT(build(parameters.get()), E_UNEXPECTED);
    ASSERT_OK(parameters->AddDouble(u"a b"_bstr, 1e20));
    EXPECT_OK(build(parameters.get()));
    // The second build adds a second part instead of replacing the first, hence the count of 2
    // below.
    EXPECT_OK(build(parameters.get()));

    // GET was asked for, but a multipart request becomes a POST.
    EXPECT_EQ(Get(request, &IHttpRequest::get_Method), vemoHttpPost);
    const auto parts = Get(request, &IHttpRequest::get_MultipartParts);
    ASSERT_EQ(Get(parts, &IPropertySetArray::get_Count), 2);
    const auto part = Get(parts, &IPropertySetArray::get_Element, 1);
    EXPECT_EQ(View(Get(part, &IPropertySet::GetProperty, u"partName"_bstr).bstrVal), u"a b");
    EXPECT_EQ(View(Get(part, &IPropertySet::GetProperty, u"partValue"_bstr).bstrVal), u"1e+20");
}

TEST(RestRequest, SurvivesFailedAllocations) {
    SweepAllocations([] {
        ComPtr<IRESTParameters> parameters;
        ComPtr<IRESTRequest> request;
        RETURN_IF_FAILED(CreateInstanceAs(parameters, CLSID_RESTParameters));
        RETURN_IF_FAILED(CreateInstanceAs(request, CLSID_RESTRequest));
        RETURN_IF_FAILED(parameters->AddString(u"where"_bstr, u"a > 1"_bstr));
        RETURN_IF_FAILED(request->BuildRequest(u"q"_bstr, vemoHttpPost, parameters.get()));
        ComPtr<IMemoryBlobStream3> body;
        RETURN_IF_FAILED(Query<IHttpRequest>(request)->get_Body(body.put()));
        // A run that succeeds with the wrong body must not pass for a success, so it gets a result
        // of its own.
        return BytesOf(*body) == "where=a%20%3E%201" ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
