/*
 * Sends requests through a dispatcher to a handler that echoes what it was given, so the routing
 * can be read from a line of text. The fixture builds a small tree of resources, but each test
 * calls Init itself, because what happens before it and what it fixes are part of the checks. Its
 * Handle method fills in the arguments that do not vary and keeps the answer in `output` and
 * `echoed`.
 */
#include "support/testing.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/messages.h"

namespace vemo::test {
namespace {

/// Answers with its input, and with a text made of its other arguments.
struct Echo final : Implements<IRESTServiceHandler> {
    HRESULT HandleRequest(BSTR capabilities, BSTR resource, IPropertySet* ids, BSTR format, BSTR properties,
                          IJSONObject* input, IJSONObject** output, VARIANT* result) noexcept override {
        // The dash takes the place of the operation, so the echoed text shows that a request came
        // without one.
        return HandleRequestWithText(capabilities, resource, u"-"_bstr, ids, format, properties, input, output, result);
    }

    HRESULT HandleRequestWithText(BSTR capabilities, BSTR resource, BSTR operation, IPropertySet* ids, BSTR format,
                                  BSTR properties, IJSONObject* input, IJSONObject** output,
                                  VARIANT* result) noexcept override {
        Variant id;
        // Looks only for the id of the "layers" collection; a request whose path gave none shows a
        // dash here too.
        if (FAILED(ids->GetProperty(u"layers"_bstr, &id))) id = Variant(u"-");
        String text;
        // Each part is followed by a blank, the last one too, which is why the expected texts end
        // in one.
        for (const BSTR part : {capabilities, resource, operation, id.bstrVal, format, properties})
            text.append(View(part)) += u' ';
        *result = Variant(text).detach();
        ComPtr(input).CopyTo(output);
        return answer;
    }

    // What both methods return; a test sets it to let the handler refuse a request.
    HRESULT answer = S_OK;
};

ComPtr<IRESTResource> Resource(BSTR name) {
    auto resource = Create<IRESTResource>(CLSID_CoRESTResource);
    Require(resource->put_Name(name));
    return resource;
}

// The tree is map, below it the collection layers, and below that legend; the operation query
// belongs to layers. The dispatcher is created but not yet initialised.
struct Dispatcher : testing::Test {
    Dispatcher() {
        Require(query->put_Name(u"query"_bstr));
        // The stray blanks and the empty entry are there on purpose: the list reads back as
        // "where,limit".
        Require(query->put_FirstList(u" where , ,limit"_bstr));
        Require(query->put_Option(1));
        Require(layers->put_IsCollection(1));
        Require(layers->AddOperation(query.get()));
        Require(layers->AddResource(Resource(u"legend"_bstr).get()));
        Require(root->AddResource(layers.get()));
    }

    HRESULT Handle(BSTR path, BSTR operation = nullptr, BSTR input = nullptr) {
        // The variant is typed as a byte array with no array in it yet, so the dispatcher can put
        // one into `parray` and the variant then releases it.
        Variant bytes(VT_ARRAY | VT_UI1, nullptr);
        const HRESULT result = dispatcher->HandleRESTRequest(u"c"_bstr, path, operation, input, u"f"_bstr, u"p"_bstr,
                                                             output.put(), &bytes.parray);
        // Without an array the span is empty, so `echoed` is cleared and cannot show the answer of
        // an earlier request.
        const auto chars = bytes.parray ? ElementsOf<char>(bytes) : std::span<char>();
        echoed.assign(chars.begin(), chars.end());
        return result;
    }

    ComPtr<IRESTResource> root = Resource(u"map"_bstr);
    ComPtr<IRESTResource> layers = Resource(u"layers"_bstr);
    ComPtr<IRESTOperation> query = Create<IRESTOperation>(CLSID_CoRESTOperation);
    ComPtr<IRESTDispatcher> dispatcher = Create<IRESTDispatcher>(CLSID_CoRESTDispatcher);
    ComPtr<Echo> handler = Make<Echo>();
    BString output;
    std::string echoed;
};

TEST_F(Dispatcher, RoutesByPathAndOperation) {
    // Must come before Init: a dispatcher without a tree refuses even the request for the root.
    EXPECT_RESULT(Handle(nullptr), E_UNEXPECTED);
    EXPECT_RESULT(dispatcher->Init(root.get(), nullptr), E_INVALIDARG);
    ASSERT_OK(dispatcher->Init(root.get(), handler.get()));
    // Added to the root after Init, for the check further down that the path "late" is still
    // refused: the routes are those that the tree had at Init.
    ASSERT_OK(root->AddResource(Resource(u"late"_bstr).get()));

    EXPECT_OK(Handle(nullptr));
    // No path means the root. The two dashes are the missing operation and the missing id.
    EXPECT_EQ(echoed, "c map - - f p ");
    Variant bytes(VT_ARRAY | VT_UI1, nullptr);
    // All the texts may be null at once. This goes past Handle, which would fill some of them in.
    EXPECT_OK(dispatcher->HandleRESTRequest(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, output.put(),
                                            &bytes.parray));
    // Slashes at either end do not count. As layers is a collection, the segment after it is an
    // id, so the first "legend" is the id and only the second is the resource.
    EXPECT_OK(Handle(u"/layers/legend/legend/"_bstr));
    EXPECT_EQ(echoed, "c legend - legend f p ");
    EXPECT_OK(Handle(u"layers/3"_bstr, u"query"_bstr, u"{ \"limit\": 5 }"_bstr));
    EXPECT_EQ(echoed, "c layers query 3 f p ");
    // The input came with blanks and leaves without them, so it was parsed and written anew.
    EXPECT_EQ(output.view(), u"{\"limit\":5}");

    EXPECT_RESULT(Handle(u"late"_bstr), E_INVALIDARG);
    // The operation exists, but on layers and not on the root.
    EXPECT_RESULT(Handle(nullptr, u"query"_bstr), E_INVALIDARG);
    EXPECT_TRUE(FAILED(Handle(nullptr, nullptr, u"{"_bstr)));
    handler->answer = E_ACCESSDENIED;
    EXPECT_RESULT(Handle(nullptr), E_ACCESSDENIED);
    // The handler's failure is passed on as it is, and no output text is left from the successful
    // request before.
    EXPECT_EQ(output.get(), nullptr);
}

TEST_F(Dispatcher, DescribesTheTree) {
    EXPECT_EQ(Get(query, &IRESTOperation::get_FirstList), u"where,limit");
    EXPECT_EQ(Get(root, &IRESTResource::FindResource, u"layers"_bstr), layers);
    // Names of operations are matched with their case.
    EXPECT_EQ(Get(layers, &IRESTResource::FindOperation, u"Query"_bstr), nullptr);
    const String json = Get(Get(layers, &IRESTResource::ToJSONObject), &IJSONObject::ToJSONString, nullptr);
    // The object form of the tree carries the option of the operation, which the schema text below
    // does not show.
    EXPECT_TRUE(json.ends_with(uR"("text":"","option":true}]})"));

    // Any resource can serve as the root: the schema then starts at layers and says nothing of
    // map.
    ASSERT_OK(dispatcher->Init(layers.get(), handler.get()));
    EXPECT_EQ(ToUtf8(Get(dispatcher, &IRESTDispatcher::GetSchema)),
              R"({"name":"layers","isCollection":true,"collectionOption":false,"resourceOption":false,)"
              R"("extraOption":false,"text":"","resources":[{"name":"legend","isCollection":false,)"
              R"("collectionOption":false,"resourceOption":false,"extraOption":false,"text":"","resources":[],)"
              R"("operations":[]}],"operations":[{"name":"query","firstList":["where","limit"],"secondList":[],)"
              R"("text":""}]})");
}

}  // namespace
}  // namespace vemo::test
