// The routing of a REST dispatcher. The input's first line is the path, the second the operation, the rest the input.
#include "fuzzing.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/messages.h"
#include "vemo/platform/implements.h"

namespace vemo::fuzz {
namespace {

/// Answers with its input, and tells the dispatcher's arguments through its result.
struct Echo final : Implements<IRESTServiceHandler> {
    // Forwards to the longer form with null for the argument that is missing here, so both entries
    // answer alike.
    HRESULT HandleRequest(BSTR capabilities, BSTR resource, IPropertySet* ids, BSTR format, BSTR properties,
                          IJSONObject* input, IJSONObject** output, VARIANT* result) noexcept override {
        return HandleRequestWithText(capabilities, resource, nullptr, ids, format, properties, input, output, result);
    }

    HRESULT HandleRequestWithText(BSTR, BSTR resource, BSTR, IPropertySet* ids, BSTR, BSTR, IJSONObject* input,
                                  IJSONObject** output, VARIANT* result) noexcept override {
        // The dispatcher must pass all four on each call, even for a path without ids or a request
        // without a body.
        Expect(ids && input && output && result);
        LONG count = 0;
        // The count itself is not used; the call shows that ids is a working set.
        Expect(ids->get_Count(&count) == S_OK);
        *result = Variant(View(resource)).detach();
        // The answer is the input object itself, which is why Try can demand that an output parses
        // as a JSON object.
        return ComPtr(input).CopyTo(output);
    }
};

// A failed setter aborts here, before any request is tried on a half-built tree.
ComPtr<IRESTResource> Resource(BSTR name, bool collection = false) {
    auto resource = Create<IRESTResource>(CLSID_CoRESTResource);
    Expect(resource->put_Name(name) == S_OK && resource->put_IsCollection(collection) == S_OK);
    return resource;
}

// Builds map with layers below it, and fields and legend below layers. One query operation object
// is shared by map, layers and fields, while legend has none. A single Echo is the handler for the
// whole tree.
ComPtr<IRESTDispatcher> Dispatcher() {
    const auto query = Create<IRESTOperation>(CLSID_CoRESTOperation);
    Expect(query->put_Name(u"query"_bstr) == S_OK && query->put_FirstList(u"where,limit"_bstr) == S_OK);
    const auto root = Resource(u"map"_bstr);
    const auto layers = Resource(u"layers"_bstr, true);
    const auto fields = Resource(u"fields"_bstr, true);
    Expect(layers->AddOperation(query.get()) == S_OK && fields->AddOperation(query.get()) == S_OK);
    Expect(layers->AddResource(fields.get()) == S_OK && layers->AddResource(Resource(u"legend"_bstr).get()) == S_OK);
    Expect(root->AddResource(layers.get()) == S_OK && root->AddOperation(query.get()) == S_OK);
    auto dispatcher = Create<IRESTDispatcher>(CLSID_CoRESTDispatcher);
    Expect(dispatcher->Init(root.get(), Make<Echo>().get()) == S_OK);
    return dispatcher;
}

}  // namespace

void Try(std::string_view input) {
    // Built at the first input and kept for all later ones, so a request meets whatever state the
    // earlier ones left.
    static const auto dispatcher = Dispatcher();
    const String text = ToUtf16(input);
    // A missing line break counts as one at the end of the text. For "a\nq\n{}" pathEnd is 1 and
    // operationEnd is 3, which gives "a", "q" and "{}".
    const std::size_t pathEnd = std::min(text.find(u'\n'), text.size());
    const std::size_t operationEnd = std::min(text.find(u'\n', std::min(pathEnd + 1, text.size())), text.size());
    const BString path(StringView(text).substr(0, pathEnd));
    // Without any line break both ends equal the size, so the length wraps round to the largest
    // size_t. That does no harm, as substr starts at the end of the text and clips the length to
    // nothing.
    const BString operation(StringView(text).substr(std::min(pathEnd + 1, text.size()), operationEnd - pathEnd - 1));
    const BString body(StringView(text).substr(std::min(operationEnd + 1, text.size())));

    BString output;
    SAFEARRAY* bytes = nullptr;
    const HRESULT result =
        dispatcher->HandleRESTRequest(u"c"_bstr, path, operation, body, u"json"_bstr, u""_bstr, output.put(), &bytes);
    // Freed before the checks, so the early return below does not leak it.
    if (bytes) SafeArrayDestroy(bytes);
    // A request that was answered had an input that is a JSON object, which comes back as one.
    if (result != S_OK || !output) return;
    const auto json = Create<IJSONObject>(CLSID_JSONObject);
    Expect(json->ParseString(output) == S_OK);
}

}  // namespace vemo::fuzz
