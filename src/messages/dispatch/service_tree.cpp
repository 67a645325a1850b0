/*
 * Copies a tree of COM resources into plain structs and turns such structs into JSON.
 * BuildResourceTree reads the properties of a node, then descends through ReadAll into its
 * children and operations. ToJSONObject goes down the finished copy in the same way, with AddArray
 * calling it for each nested item. The two halves meet in the structs, so JSON can also be made
 * from values that did not come from COM objects. The first failing call ends the work and its
 * HRESULT is passed up, which may leave a partly filled result behind.
 */
#include "messages/dispatch/service_tree.h"

#include "messages/http/delimited_list.h"
#include "platform/system/stack.h"

namespace vemo::RESTSupport {
namespace {

// The type of the getter and of the target pick the overload, so the builders below can read
// strings, lists and flags with the same call.
template <class I>
HRESULT Read(I& source, HRESULT (I::*getter)(BSTR*) noexcept, String& value) {
    BString text;
    RETURN_IF_FAILED((source.*getter)(text.put()));
    return Store(value, text.view());
}

// The interface gives a list as one string. It is split here by the rules of Tokenize, so lists
// from foreign classes end up as tidy as our own.
template <class I>
HRESULT Read(I& source, HRESULT (I::*getter)(BSTR*) noexcept, std::vector<String>& items) {
    String list;
    RETURN_IF_FAILED(Read(source, getter, list));
    items = Tokenize(list);
    return S_OK;
}

template <class I>
HRESULT Read(I& source, HRESULT (I::*getter)(VARIANT_BOOL*) noexcept, bool& value) noexcept {
    // A getter that succeeds without writing its result counts as false.
    VARIANT_BOOL flag = VARIANT_FALSE;
    RETURN_IF_FAILED((source.*getter)(&flag));
    return Store(value, flag != VARIANT_FALSE);
}

/// Copies each item that an enumerator of the resource gives, null ones aside.
template <class Item, class Enumerator, class Copy>
HRESULT ReadAll(IRESTResource& source, HRESULT (IRESTResource::*getter)(Enumerator**) noexcept,
                HRESULT (*build)(Item&, Copy&), std::vector<Copy>& copies) {
    ComPtr<Enumerator> items;
    RETURN_IF_FAILED((source.*getter)(items.put()));
    // A getter may succeed and give no enumerator, which is read as an empty collection.
    while (items) {
        ComPtr<Item> item;
        const HRESULT result = items->Next(item.put());
        RETURN_IF_FAILED(result);
        // Next reports the end with a success code other than S_OK, such as S_FALSE, so failures
        // have to be told apart first.
        if (result != S_OK) break;
        // The new element is filled in place. The reference stays valid during the recursion
        // because build adds to the vectors inside that element, not to this one.
        if (item) RETURN_IF_FAILED(build(*item, copies.emplace_back()));
    }
    return S_OK;
}

HRESULT BuildOperation(IRESTOperation& source, RESTOperation& copy) {
    RETURN_IF_FAILED(Read(source, &IRESTOperation::get_Name, copy.name));
    RETURN_IF_FAILED(Read(source, &IRESTOperation::get_FirstList, copy.firstList));
    RETURN_IF_FAILED(Read(source, &IRESTOperation::get_SecondList, copy.secondList));
    RETURN_IF_FAILED(Read(source, &IRESTOperation::get_Text, copy.text));
    // The option gets a value before it is read, so operations copied from COM objects have an
    // "option" field in their JSON.
    return Read(source, &IRESTOperation::get_Option, copy.option.emplace());
}

template <class Item>
HRESULT AddArray(IJSONObject& json, BSTR name, const std::vector<Item>& items) {
    ComPtr<IJSONArray> array;
    RETURN_IF_FAILED(CreateInstanceAs(array, CLSID_JSONArray));
    for (const Item& item : items) {
        // Strings go in directly, while structs become objects through the ToJSONObject overload
        // for their type. For resources that closes the recursion.
        if constexpr (std::is_same_v<Item, String>) {
            RETURN_IF_FAILED(array->AddString(BString(item)));
        } else {
            ComPtr<IJSONObject> object;
            RETURN_IF_FAILED(ToJSONObject(item, object));
            RETURN_IF_FAILED(array->AddJSONObject(object.get()));
        }
    }
    return json.AddJSONArray(name, array.get());
}

}  // namespace

std::vector<String> Tokenize(StringView list) {
    std::vector<String> items;
    for (const StringView item : DelimitedList(list, u",")) {
        // Items are trimmed before the test, so one of mere white space is dropped too: "GET,
        // ,POST " gives "GET" and "POST".
        if (!Trim(item).empty()) items.emplace_back(Trim(item));
    }
    return items;
}

HRESULT BuildResourceTree(IRESTResource& source, RESTResource& copy) {
    // A resource that contains itself would be descended into without end. The remaining stack is
    // the limit, not a fixed depth, so this test must come before the recursion.
    if (!HasStackRoom()) return E_FAIL;
    RETURN_IF_FAILED(Read(source, &IRESTResource::get_Name, copy.name));
    RETURN_IF_FAILED(Read(source, &IRESTResource::get_ResourceOption, copy.resourceOption));
    RETURN_IF_FAILED(Read(source, &IRESTResource::get_IsCollection, copy.isCollection));
    RETURN_IF_FAILED(Read(source, &IRESTResource::get_CollectionOption, copy.collectionOption));
    RETURN_IF_FAILED(Read(source, &IRESTResource::get_ExtraOption, copy.extraOption));
    RETURN_IF_FAILED(Read(source, &IRESTResource::get_Text, copy.text));
    RETURN_IF_FAILED(ReadAll(source, &IRESTResource::get_Resources, BuildResourceTree, copy.resources));
    return ReadAll(source, &IRESTResource::get_Operations, BuildOperation, copy.operations);
}

HRESULT ToJSONObject(const RESTOperation& operation, ComPtr<IJSONObject>& json) {
    RETURN_IF_FAILED(CreateInstanceAs(json, CLSID_JSONObject));
    RETURN_IF_FAILED(json->AddString(u"name"_bstr, BString(operation.name)));
    RETURN_IF_FAILED(AddArray(*json, u"firstList"_bstr, operation.firstList));
    RETURN_IF_FAILED(AddArray(*json, u"secondList"_bstr, operation.secondList));
    RETURN_IF_FAILED(json->AddString(u"text"_bstr, BString(operation.text)));
    // An unset option is left out rather than written as false, so a reader can tell unknown from
    // no.
    return operation.option ? json->AddBoolean(u"option"_bstr, ToVariantBool(*operation.option)) : S_OK;
}

HRESULT ToJSONObject(const RESTResource& resource, ComPtr<IJSONObject>& json) {
    // A copied tree has no cycles but may be deep, and each level takes stack here and in
    // AddArray.
    if (!HasStackRoom()) return E_FAIL;
    RETURN_IF_FAILED(CreateInstanceAs(json, CLSID_JSONObject));
    RETURN_IF_FAILED(json->AddString(u"name"_bstr, BString(resource.name)));
    RETURN_IF_FAILED(json->AddBoolean(u"isCollection"_bstr, ToVariantBool(resource.isCollection)));
    RETURN_IF_FAILED(json->AddBoolean(u"collectionOption"_bstr, ToVariantBool(resource.collectionOption)));
    RETURN_IF_FAILED(json->AddBoolean(u"resourceOption"_bstr, ToVariantBool(resource.resourceOption)));
    RETURN_IF_FAILED(json->AddBoolean(u"extraOption"_bstr, ToVariantBool(resource.extraOption)));
    RETURN_IF_FAILED(json->AddString(u"text"_bstr, BString(resource.text)));
    RETURN_IF_FAILED(AddArray(*json, u"resources"_bstr, resource.resources));
    return AddArray(*json, u"operations"_bstr, resource.operations);
}

}  // namespace vemo::RESTSupport
