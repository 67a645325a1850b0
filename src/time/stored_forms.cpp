/*
 * Carries objects to and from streams and compares them through the interfaces they answer. The
 * stream entry points check for null and then hand over to the derived class, either through its
 * virtual read and write or through its JSON members. Exceptions from the virtual pair end here as
 * failure codes.
 */
#include "time/stored_forms.h"

namespace vemo {
namespace {

/// With this version the text follows the class identifier, which the reader's caller takes off: hosts read it first
/// to know which class to make.
constexpr LONG kVersionWithClass = 15;

}  // namespace

HRESULT StreamForm::Load(IStream* stream) noexcept try {
    RETURN_IF_NULL(stream);
    return ReadFrom(*stream);
}
CATCH_RETURN

HRESULT StreamForm::Save(IStream* stream, BOOL clearDirty) noexcept try {
    RETURN_IF_NULL(stream);
    return WriteTo(*stream, clearDirty);
}
CATCH_RETURN

ULARGE_INTEGER StreamForm::SizeMaxOf(IUnknown* object) noexcept {
    const auto persistent = Query<IPersistStream>(object);
    ULARGE_INTEGER size = 0;
    return persistent && SUCCEEDED(persistent->GetSizeMax(&size)) ? size : 0;
}

// The whole text is built before the first write, so an object that fails to give its JSON leaves
// the stream untouched.
HRESULT JsonStreamForm::Save(IStream* stream, LONG version) noexcept {
    RETURN_IF_NULL(stream);
    const auto form = Query<IJSONObjectSerialize>(this);
    const auto persistent = Query<IPersistStream>(this);
    if (!form || !persistent) return E_NOINTERFACE;

    ComPtr<IJSONObject> json;
    BString text;
    RETURN_IF_FAILED(CreateOrFail(json, CLSID_JSONObject));
    RETURN_IF_FAILED(form->ToJSON(nullptr, json.get()));
    RETURN_IF_FAILED(json->ToJSONString(nullptr, text.put()));
    if (version == kVersionWithClass) {
        CLSID clsid{};
        // The class identifier is fetched before anything is written and goes ahead of the text.
        RETURN_IF_FAILED(persistent->GetClassID(&clsid));
        RETURN_IF_FAILED(WriteFields(*stream, clsid));
    }
    return WriteString(*stream, text.view());
}

// Expects the stream to stand at the text itself, whatever the version, so a class identifier must
// have been consumed already.
HRESULT JsonStreamForm::Load(IStream* stream, LONG) noexcept {
    RETURN_IF_NULL(stream);
    const auto form = Query<IJSONObjectSerialize>(this);
    if (!form) return E_NOINTERFACE;

    BString text;
    ComPtr<IJSONObject> json;
    RETURN_IF_FAILED(ReadString(*stream, text));
    RETURN_IF_FAILED(CreateOrFail(json, CLSID_JSONObject));
    RETURN_IF_FAILED(json->ParseString(text));
    return form->FromJSON(nullptr, json.get());
}

HRESULT QueryEqual(IUnknown* a, IUnknown* b, VARIANT_BOOL* equal) noexcept {
    if (a == b || IsSameObject(a, b)) return CopyOut(true, equal);
    const auto first = Query<IClone>(a);
    const auto second = Query<IClone>(b);
    VARIANT_BOOL answer = VARIANT_FALSE;
    const HRESULT result = first && second ? first->IsEqual(second.get(), &answer) : E_NOINTERFACE;
    // The answer is stored before a failure is returned, and only VARIANT_TRUE counts as equal.
    RETURN_IF_FAILED(CopyOut(SUCCEEDED(result) && answer == VARIANT_TRUE, equal));
    return OnlyOutOfMemory(result);
}

// Any failure of the comparison, running out of memory included, reads as not equal.
bool AreEqual(IUnknown* a, IUnknown* b) noexcept {
    VARIANT_BOOL equal = VARIANT_FALSE;
    return SUCCEEDED(QueryEqual(a, b, &equal)) && equal;
}

}  // namespace vemo
