/*
 * Keeps the children and operations of a resource in two vectors of interface pointers, with
 * shared templates to add, find and enumerate them. Items are reached through their interfaces
 * alone, so a caller may add objects of its own classes. The JSON description is made in two
 * steps, first a plain copy of the tree and then the JSON from that copy.
 */
#include "messages/dispatch/co_rest_resource.h"

#include "messages/dispatch/service_tree.h"
#include "module/simple_enumerator.h"

namespace vemo {
namespace {

template <class Item>
HRESULT Append(std::vector<ComPtr<Item>>& items, Item* item) noexcept try {
    // Null is refused here because FindByName calls each stored item without a check. Duplicates
    // are accepted.
    if (!item) return E_INVALIDARG;
    items.emplace_back(item);
    return S_OK;
}
CATCH_RETURN

template <class Item>
HRESULT FindByName(const std::vector<ComPtr<Item>>& items, BSTR name, Item** found) noexcept {
    RETURN_IF_NULL(found);
    *found = nullptr;
    for (const auto& item : items) {
        BString itemName;
        // The name is asked for anew at each search, so renaming an added item changes what finds
        // it. An item that fails to give its name ends the search with that error.
        RETURN_IF_FAILED(item->get_Name(itemName.put()));
        if (itemName.view() == View(name)) return item.CopyTo(found);
    }
    // An unknown name is no error: the caller gets S_OK with a null pointer and must test the
    // pointer.
    return S_OK;
}

template <class Item, class Enumerator>
HRESULT Enumerate(const std::vector<ComPtr<Item>>& items, Enumerator** enumerator) noexcept try {
    RETURN_IF_NULL(enumerator);
    *enumerator = nullptr;
    return Make<SimpleEnumerator<Enumerator, Item>>(items).CopyTo(enumerator);
}
CATCH_RETURN

}  // namespace

HRESULT CoRESTResource::ToJSONObject(IJSONObject** object) noexcept try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    RESTSupport::RESTResource tree;
    ComPtr<IJSONObject> json;
    RETURN_IF_FAILED(RESTSupport::BuildResourceTree(*this, tree));
    RETURN_IF_FAILED(RESTSupport::ToJSONObject(tree, json));
    return json.CopyTo(object);
}
CATCH_RETURN

HRESULT CoRESTResource::AddResource(IRESTResource* child) noexcept { return Append(m_resources, child); }
HRESULT CoRESTResource::AddOperation(IRESTOperation* operation) noexcept { return Append(m_operations, operation); }

HRESULT CoRESTResource::FindResource(BSTR name, IRESTResource** child) noexcept {
    return FindByName(m_resources, name, child);
}

HRESULT CoRESTResource::FindOperation(BSTR name, IRESTOperation** operation) noexcept {
    return FindByName(m_operations, name, operation);
}

HRESULT CoRESTResource::get_Resources(IEnumRESTResource** children) noexcept {
    return Enumerate(m_resources, children);
}

HRESULT CoRESTResource::get_Operations(IEnumRESTOperation** operations) noexcept {
    return Enumerate(m_operations, operations);
}

}  // namespace vemo
