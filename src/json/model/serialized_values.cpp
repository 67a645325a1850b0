/*
 * Turns a JSON object or array into a live object: the type mapper creates an instance from a type
 * name, and the instance then reads the source through its own `FromJSON`. The entry points share
 * these two steps and differ in the mapper method they pass, where the type name comes from and
 * what a failed read leads to. The caller's `object` is set only by the closing `CopyTo`, so an
 * earlier failure leaves it as it was.
 */
#include "json/model/serialized_values.h"

#include "hubkit/document_versions.h"
#include "json/type_mapper.h"
#include "platform/system/stack.h"
#include "vemo/collections.h"
#include "vemo/platform/variant.h"

namespace vemo::json {
namespace {

constexpr auto kReporting = &IXMLTypeMapperImpl::CreateObjectFromType;
constexpr auto kQuiet = &IXMLTypeMapperImpl::CreateObjectFromTypeQuiet;

template <class Creation, class Contract>
HRESULT Create(Creation creation, BSTR typeName, ComPtr<Contract>& value) noexcept {
    ComPtr<IUnknown> created;
    // Other failures are not told apart: without an object that offers `Contract`, the answer is
    // E_INVALIDARG.
    if (CallTypeMapper(creation, c_bstr_xml_ns_vemo, typeName, created.put()) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    value = Query<Contract>(created);
    return value ? S_OK : E_INVALIDARG;
}

template <class Extended, class Contract, class Source>
HRESULT Fill(Contract& value, IPropertySet* options, Source& source) noexcept {
    // A `FromJSON` may restore nested values through here again, so deep nesting ends in E_FAIL
    // before the stack runs out.
    if (!HasStackRoom()) return E_FAIL;
    const auto extended = Query<Extended>(&source);
    return value.FromJSON(options, extended ? extended.get() : &source);
}

template <class Creation>
HRESULT RestoreObject(Creation creation, IPropertySet* options, IJSONObject& source, BSTR typeName, IUnknown** object,
                      VARIANT_BOOL* found) noexcept {
    // Declared out here because `typeName` may borrow its text until `Create` is done. `found` is
    // passed on only when the source is asked for its type.
    BString ownType;
    if (View(typeName).empty()) {
        RETURN_IF_FAILED(source.GetValueAsString(u"type"_bstr, ownType.put(), found));
        typeName = ownType;
    }
    ComPtr<IJSONObjectSerialize> value;
    RETURN_IF_FAILED(Create(creation, typeName, value));
    RETURN_IF_FAILED(Fill<IJSONObjectEx>(*value, options, source));
    return value.CopyTo(object);
}

}  // namespace

HRESULT RestoreTranslated(IPropertySet* options, IJSONObject& source, IUnknown** object, VARIANT_BOOL* found) noexcept {
    Variant hook;
    if (options && SUCCEEDED(options->GetProperty(u"Translator"_bstr, &hook))) {
        // Runs before the type is read, so a `type` that the translator changes is the one
        // created. Its result is ignored.
        if (const auto translator = Query<IJSONTranslator>(ObjectOf(hook))) translator->Translate(&source, options);
    }
    return RestoreObject(kReporting, options, source, nullptr, object, found);
}

HRESULT RestoreQuietly(IPropertySet* options, IJSONObject& source, BSTR typeName, IUnknown** object,
                       VARIANT_BOOL* found) noexcept {
    return RestoreObject(kQuiet, options, source, typeName, object, found);
}

HRESULT RestoreArray(IPropertySet* options, IJSONArray& source, BSTR typeName, IUnknown** object) noexcept {
    ComPtr<IJSONArraySerialize> value;
    RETURN_IF_FAILED(Create(kReporting, typeName, value));
    RETURN_IF_FAILED(Fill<IJSONArrayEx>(*value, options, source));
    return value.CopyTo(object);
}

HRESULT RestoreArrayOrEmpty(IPropertySet* options, IJSONArray& source, BSTR typeName, IUnknown** object) noexcept {
    ComPtr<IJSONArraySerialize> value;
    RETURN_IF_FAILED(Create(kQuiet, typeName, value));
    const HRESULT filled = Fill<IJSONArrayEx>(*value, options, source);
    if (filled == E_OUTOFMEMORY) return filled;
    // Hosts that read an optional list from an object rely on an empty one, with S_OK, when its elements do not fit.
    if (FAILED(filled) && FAILED(Create(kQuiet, typeName, value))) return E_FAIL;
    return value.CopyTo(object);
}

}  // namespace vemo::json
