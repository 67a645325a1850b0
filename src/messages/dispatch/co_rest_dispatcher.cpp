#include "messages/dispatch/co_rest_dispatcher.h"

#include "hubkit/safe_array.h"
#include "messages/http/delimited_list.h"
#include "vemo/collections.h"

namespace vemo {
namespace {

using RESTSupport::RESTOperation;
using RESTSupport::RESTResource;

/// Follows a path down from `resource`, noting the id that follows each collection, and checks the operation.
HRESULT Route(const RESTResource*& resource, StringView path, StringView operation, IPropertySet& itemIds) {
    bool expectsId = resource->isCollection;
    for (const StringView segment : DelimitedList(path, u"/")) {
        if (std::exchange(expectsId, false)) {
            RETURN_IF_FAILED(itemIds.SetProperty(BString(resource->name), Variant(segment)));
            continue;
        }
        const auto child = std::ranges::find(resource->resources, segment, &RESTResource::name);
        if (child == resource->resources.end()) return E_INVALIDARG;
        resource = &*child;
        expectsId = resource->isCollection;
    }
    const bool known = operation.empty() || std::ranges::count(resource->operations, operation, &RESTOperation::name);
    return known ? S_OK : E_INVALIDARG;
}

/// Leaves the handler's result as an array of bytes, or empty.
HRESULT ConvertToBytes(Variant& result) {
    if (result.vt == VT_BSTR) {
        const std::string bytes = ToUtf8(View(result.bstrVal));
        return SafeArray::ToVariant(VT_UI1, bytes.data(), bytes.size(), result.put());
    }
    if (result.vt == VT_EMPTY || result.vt == VT_NULL) result = Variant();
    return result.vt == VT_EMPTY || result.vt == (VT_ARRAY | VT_UI1) ? S_OK : DISP_E_TYPEMISMATCH;
}

/// The options of operations are not a dispatcher's concern: hosts read its schema without them, as it always was.
void DropOperationOptions(RESTResource& resource) noexcept {
    for (RESTOperation& operation : resource.operations) operation.option.reset();
    for (RESTResource& child : resource.resources) DropOperationOptions(child);
}

}  // namespace

HRESULT CoRESTDispatcher::HandleRESTRequest(BSTR capabilities, BSTR path, BSTR operation, BSTR input, BSTR outputFormat,
                                            BSTR requestProperties, BSTR* output, SAFEARRAY** bytes) noexcept try {
    if (!output || !bytes) return E_POINTER;
    *output = nullptr;
    *bytes = nullptr;
    const auto handler = m_handler;  // It may call `Init` while it works.
    if (!handler) return E_UNEXPECTED;

    const RESTResource* resource = &m_root;
    ComPtr<IPropertySet> itemIds;
    RETURN_IF_FAILED(CreateInstanceAs(itemIds, CLSID_PropertySet));
    RETURN_IF_FAILED(Route(resource, View(path), View(operation), *itemIds));
    ComPtr<IJSONObject> in;
    RETURN_IF_FAILED(CreateInstanceAs(in, CLSID_JSONObject));
    if (!Trim(View(input)).empty()) RETURN_IF_FAILED(in->ParseString(input));

    const BString name(resource->name);
    ComPtr<IJSONObject> out;
    Variant result;
    const HRESULT handled =
        View(operation).empty()
            ? handler->HandleRequest(capabilities, name, itemIds.get(), outputFormat, requestProperties, in.get(),
                                     out.put(), &result)
            : handler->HandleRequestWithText(capabilities, name, operation, itemIds.get(), outputFormat,
                                             requestProperties, in.get(), out.put(), &result);
    RETURN_IF_FAILED(handled);
    RETURN_IF_FAILED(ConvertToBytes(result));
    if (out) RETURN_IF_FAILED(out->ToJSONString(nullptr, output));
    *bytes = result.detach().parray;
    return handled;
}
CATCH_RETURN

HRESULT CoRESTDispatcher::GetSchema(BSTR* schema) noexcept try {
    RETURN_IF_NULL(schema);
    *schema = nullptr;
    if (!m_handler) return E_UNEXPECTED;
    ComPtr<IJSONObject> json;
    RETURN_IF_FAILED(RESTSupport::ToJSONObject(m_root, json));
    return json->ToJSONString(nullptr, schema);
}
CATCH_RETURN

HRESULT CoRESTDispatcher::Init(IRESTResource* root, IRESTServiceHandler* handler) noexcept try {
    if (!root || !handler) return E_INVALIDARG;
    RESTResource tree;
    RETURN_IF_FAILED(RESTSupport::BuildResourceTree(*root, tree));
    DropOperationOptions(tree);
    m_root = std::move(tree);
    m_handler = handler;
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
