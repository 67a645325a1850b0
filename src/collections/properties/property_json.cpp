#include "collections/properties/property_json.h"

#include "hubkit/safe_array.h"
#include "platform/system/stack.h"

namespace vemo {
namespace {

constexpr BSTR kTypeMember = u"type"_bstr;
constexpr BSTR kItemsMember = u"propertySetItems"_bstr;
constexpr BSTR kValueTypeMember = u"valueType"_bstr;
constexpr BSTR kValuesMember = u"values"_bstr;
constexpr BSTR kSetType = u"PropertySet"_bstr;
constexpr BSTR kArrayType = u"array"_bstr;
constexpr BSTR kStringValues = u"string"_bstr;
constexpr BSTR kNumberValues = u"number"_bstr;

constexpr VARTYPE kScalarTypes[] = {VT_EMPTY,   VT_NULL, VT_I2,  VT_I4,  VT_R4,  VT_R8, VT_DATE, VT_BSTR, VT_BOOL,
                                    VT_DECIMAL, VT_I1,   VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8,  VT_UINT, VT_CLSID};

/// For a step that may fail at no cost but its own effect. A lack of memory must not pass for that.
constexpr HRESULT Tolerate(HRESULT result) noexcept {
    return FAILED(result) && result != E_OUTOFMEMORY ? S_FALSE : result;
}

HRESULT ReadText(IJSONObject& json, BSTR name, BString& text) noexcept {
    VARIANT_BOOL found = VARIANT_FALSE;
    return Tolerate(json.GetValueAsString(name, text.put(), &found));
}

bool Is(const BString& text, BSTR word) noexcept { return EqualsNoCase(ViewToNul(text), View(word)); }

template <class T>
HRESULT ArrayToJSON(const VARIANT& value, BSTR valueType, HRESULT (IJSONArray::*add)(T) noexcept,
                    ComPtr<IJSONObject>& json) noexcept {
    ComPtr<IJSONArray> values;
    RETURN_IF_FAILED(CreateInstanceAs(json, CLSID_JSONObject));
    RETURN_IF_FAILED(json->AddString(kTypeMember, kArrayType));
    RETURN_IF_FAILED(json->AddString(kValueTypeMember, valueType));
    RETURN_IF_FAILED(json->CreateMemberArray(kValuesMember, values.put()));
    const SafeArray array(value);
    for (T element : array.Elements<T>()) RETURN_IF_FAILED((*values.*add)(element));
    return S_OK;
}

/// An array of the elements that `read` finds; VT_EMPTY when there is none, which is how hosts test for "no list".
template <class Owner>
HRESULT CollectValues(IJSONArray& values, VARTYPE type, auto read, Variant& value) {
    LONG count = 0;
    RETURN_IF_FAILED(values.get_Count(&count));
    std::vector<Owner> elements;
    for (LONG i = 0; i < count; ++i) {
        Owner element{};
        VARIANT_BOOL found = VARIANT_FALSE;
        RETURN_IF_FAILED(Tolerate(read(i, element, &found)));
        if (found) elements.push_back(std::move(element));
    }
    value = Variant();
    const std::vector<std::conditional_t<std::is_same_v<Owner, BString>, BSTR, Owner>> plain(elements.begin(),
                                                                                             elements.end());
    return plain.empty() ? S_OK : SafeArray::ToVariant(type, plain.data(), plain.size(), &value);
}

HRESULT ArrayFromJSON(IJSONObject& json, Variant& value) {
    BString valueType;
    ComPtr<IJSONArray> values;
    VARIANT_BOOL hasValues = VARIANT_FALSE;
    RETURN_IF_FAILED(ReadText(json, kValueTypeMember, valueType));
    RETURN_IF_FAILED(Tolerate(json.GetValueAsArray(kValuesMember, values.put(), &hasValues)));
    if (!values) return S_FALSE;

    const auto readText = [&](LONG i, BString& text, VARIANT_BOOL* found) {
        return values->GetValueAsString(i, text.put(), found);
    };
    const auto readNumber = [&](LONG i, LONG& number, VARIANT_BOOL* found) {
        return values->GetValueAsLong(i, &number, found);
    };
    if (Is(valueType, kStringValues)) return CollectValues<BString>(*values, VT_BSTR, readText, value);
    if (Is(valueType, kNumberValues)) return CollectValues<LONG>(*values, VT_I4, readNumber, value);
    return S_FALSE;
}

bool KeepsUnknownObjects(IPropertySet* options) noexcept {
    Variant option;
    if (!options || options->GetProperty(u"UnknownAsJSONObject"_bstr, &option) != S_OK) return false;
    return option.boolVal == VARIANT_TRUE;
}

}  // namespace

HRESULT PropertyJSON::Write(const PropertyList& list, IPropertySet* options, IJSONObject& target) noexcept {
    if (!HasStackRoom()) return E_FAIL;  // A set may contain itself.
    ComPtr<IJSONArray> items;
    RETURN_IF_FAILED(Tolerate(target.AddString(kTypeMember, kSetType)));
    RETURN_IF_FAILED(Tolerate(target.CreateMemberArray(kItemsMember, items.put())));
    if (!items) return E_FAIL;
    for (std::size_t i = 0; i < list.Count(); ++i) RETURN_IF_FAILED(WritePair(list[i], options, *items));
    return S_OK;
}

HRESULT PropertyJSON::WritePair(const PropertyEntry& pair, IPropertySet* options, IJSONArray& items) noexcept {
    const Variant& value = pair.value;
    ComPtr<IJSONObject> json;
    HRESULT result = std::ranges::count(kScalarTypes, value.vt) > 0 ? S_OK : S_FALSE;
    if (value.vt == (VT_ARRAY | VT_BSTR) && value.parray) {
        result = ArrayToJSON(value, kStringValues, &IJSONArray::AddString, json);
    } else if (value.vt == (VT_ARRAY | VT_I4)) {
        result = ArrayToJSON(value, kNumberValues, &IJSONArray::AddLong, json);
    } else if (value.vt == VT_UNKNOWN && value.punkVal) {
        result = ObjectToJSON(value.punkVal, options, json);
    }
    // A pair that JSON cannot hold is left out without a word: web clients get the settings they can read.
    if (result != S_OK) return result;
    RETURN_IF_FAILED(items.AddString(pair.name));
    return json ? items.AddJSONObject(json.get()) : items.AddVariant(value);
}

HRESULT PropertyJSON::ObjectToJSON(IUnknown* object, IPropertySet* options, ComPtr<IJSONObject>& json) noexcept {
    const auto form = Query<IJSONObjectSerialize>(object);
    if (!form) json = Query<IJSONObject>(object);
    if (json) return S_OK;

    RETURN_IF_FAILED(CreateInstanceAs(json, CLSID_JSONObject));
    if (form) {
        RETURN_IF_FAILED(form->ToJSON(options, json.get()));
        return S_OK;
    }
    RETURN_IF_FAILED(GetJSONConverter());
    const HRESULT result = m_converter ? m_converter->ToJSONObject(object, 0, json.get()) : E_NOTIMPL;
    return SUCCEEDED(result) ? S_OK : Tolerate(result);
}

HRESULT PropertyJSON::Read(PropertyList& list, IPropertySet* options, IJSONObject& source) noexcept try {
    BString type;
    ComPtr<IJSONArray> items;
    VARIANT_BOOL hasItems = VARIANT_FALSE;
    RETURN_IF_FAILED(ReadText(source, kTypeMember, type));
    RETURN_IF_FAILED(Tolerate(source.GetValueAsArray(kItemsMember, items.put(), &hasItems)));
    if (!Is(type, kSetType) || !items || !HasStackRoom()) return E_FAIL;
    LONG count = 0;
    RETURN_IF_FAILED(items->get_Count(&count));
    if (count % 2 != 0) return E_FAIL;

    list.RemoveAll();
    for (LONG i = 0; i < count; i += 2) {
        Variant name;
        Variant value;
        RETURN_IF_FAILED(items->GetValue(i, &name));
        if (name.vt != VT_BSTR) continue;  // Web clients send what they have; the rest is skipped. "" may be null.
        RETURN_IF_FAILED(items->GetValue(i + 1, &value));
        const HRESULT result = value.vt == VT_UNKNOWN ? ValueFromJSON(options, value) : S_OK;
        RETURN_IF_FAILED(result == S_OK ? list.Set(ViewToNul(name.bstrVal), value) : result);
    }
    return S_OK;
}
CATCH_RETURN

HRESULT PropertyJSON::ValueFromJSON(IPropertySet* options, Variant& value) {
    const auto json = Query<IJSONObjectEx>(value.punkVal);
    if (!json) return S_FALSE;
    BString type;
    RETURN_IF_FAILED(ReadText(*json, kTypeMember, type));
    if (Is(type, kArrayType)) return ArrayFromJSON(*json, value);

    ComPtr<IUnknown> object;
    VARIANT_BOOL found = VARIANT_FALSE;
    RETURN_IF_FAILED(Tolerate(json->GetSerializedObject(options, u""_bstr, object.put(), &found)));
    if (!object) {
        if (KeepsUnknownObjects(options)) return S_OK;
        RETURN_IF_FAILED(GetJSONConverter());
        if (m_converter) RETURN_IF_FAILED(Tolerate(m_converter->FromJSONObject(json.get(), 0, object.put())));
    }
    value = Variant(object.get());
    return object ? S_OK : S_FALSE;
}

HRESULT PropertyJSON::GetJSONConverter() noexcept {
    return m_converter ? S_OK : Tolerate(CreateInstanceAs(m_converter, CLSID_JSONConverter));
}

}  // namespace vemo
