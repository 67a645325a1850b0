/*
 * Holds a GUID with a numeric sub-type and exchanges it as text, XML, a stream and through
 * scripting calls. Scripts come in by GetIDsOfNames and Invoke; Dispatch checks the flags and the
 * argument count, then calls the same interface methods that other callers use. Text given to
 * put_Value goes through TakeText, which accepts a GUID or a ProgID. m_isSet tells whether there
 * is an identifier to show, and m_dirty is raised by changes and lowered by Load or by a Save that
 * asks for it.
 */
#include "collections/uid.h"

#include "hubkit/stream_io.h"
#include "hubkit/xml_members.h"
#include "platform/registry/reg_key.h"

namespace vemo {
namespace {

// The order must match kMemberNames, since an id is the place of its name there. The first id is
// 0, which is DISPID_VALUE, so Value is the default member for scripts.
enum Member : DISPID { kValue, kGenerate, kSubType, kCompare };
constexpr StringView kMemberNames[] = {u"Value", u"Generate", u"SubType", u"Compare"};

std::optional<CLSID> LookUpProgId(const String& progId) {
    CLSID clsid{};
    const HRESULT result = CLSIDFromProgID(progId.c_str(), &clsid);
    // Lack of memory must not pass for an unknown name, so it leaves as an exception for the
    // function try block of put_Value.
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return SUCCEEDED(result) ? std::optional(clsid) : std::nullopt;
}

/// Classes have moved between the family's libraries, so old documents name them under a prefix that is gone.
std::optional<CLSID> ResolveProgId(StringView progId) {
    if (const auto clsid = LookUpProgId(String(progId))) return clsid;
    // The text must contain a dot, which TakeText has checked; without one, substr would throw.
    // The dot stays in the result: "old.Map" gives ".Map".
    const StringView className = progId.substr(progId.find(u'.'));
    for (const String& key : RegKey::Root(HKEY_CLASSES_ROOT).SubKeyNames()) {
        const std::size_t dot = key.find(u'.');
        // For ".Map" the key "vemoData.Map" matches, but "vemoData.Map.1" does not, as its rest is
        // ".Map.1". The prefix is compared with case and the rest without. The first match ends
        // the search, even if its own look-up finds nothing.
        if (key.starts_with(u"vemo") && dot != String::npos && EqualsNoCase(key.substr(dot), className))
            return LookUpProgId(key);
    }
    return std::nullopt;
}

HRESULT BadArgument(UINT* index) noexcept {
    // The members that take an argument take just one, so the bad one is at place 0.
    if (index) *index = 0;
    return E_INVALIDARG;
}

HRESULT InvokeGet(IUID& uid, DISPID id, Variant& result) noexcept {
    if (id == kValue) return uid.get_Value(&result);
    // get_SubType fills only the number, so the type has to be set here.
    result.vt = VT_I4;
    return uid.get_SubType(&result.lVal);
}

HRESULT InvokePut(IUID& uid, DISPID id, const VARIANT& argument, UINT* badArgument) noexcept {
    if (id == kValue) return uid.put_Value(argument);
    Variant number;
    return FAILED(number.ConvertFrom(argument, VT_I4)) ? BadArgument(badArgument) : uid.put_SubType(number.lVal);
}

HRESULT InvokeCompare(IUID& uid, const VARIANT& argument, Variant& result, UINT* badArgument) noexcept {
    // Scripts can pass a variable by reference, so one level of VT_BYREF | VT_VARIANT is followed
    // to the object inside.
    const VARIANT* other = argument.vt == (VT_BYREF | VT_VARIANT) ? argument.pvarVal : &argument;
    if (!other || (other->vt != VT_DISPATCH && other->vt != VT_UNKNOWN)) return BadArgument(badArgument);
    result.vt = VT_BOOL;
    return uid.Compare(Query<IUID>(other->punkVal).get(), &result.boolVal);
}

HRESULT Dispatch(IUID& uid, DISPID id, WORD flags, const DISPPARAMS& parameters, Variant& result,
                 UINT* badArgument) noexcept {
    // A script's read can arrive with both flags, 1 | 2 = 3, when the caller cannot tell a
    // property from a method.
    constexpr WORD kMethodOrGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    const bool hasOneArgument = parameters.cArgs == 1 && parameters.rgvarg;
    switch (id) {
        case kValue:
        case kSubType:
            if (flags == DISPATCH_PROPERTYGET || flags == kMethodOrGet) return InvokeGet(uid, id, result);
            // DISPATCH_PROPERTYPUTREF is turned away here too, so an object reaches Value only by
            // a plain put.
            if (flags != DISPATCH_PROPERTYPUT) return DISP_E_TYPEMISMATCH;
            return hasOneArgument ? InvokePut(uid, id, *parameters.rgvarg, badArgument) : DISP_E_BADPARAMCOUNT;
        case kGenerate:
            if (flags != DISPATCH_METHOD) return DISP_E_TYPEMISMATCH;
            return parameters.cArgs == 0 ? uid.Generate() : DISP_E_BADPARAMCOUNT;
        case kCompare:
            if (flags != DISPATCH_METHOD && flags != kMethodOrGet) return DISP_E_TYPEMISMATCH;
            return hasOneArgument ? InvokeCompare(uid, *parameters.rgvarg, result, badArgument) : DISP_E_BADPARAMCOUNT;
        default: return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace

// Scripting hosts bind our members by name, and take E_NOTIMPL here as "no type information", as they always have.
HRESULT UID::GetTypeInfoCount(UINT* count) noexcept {
    RETURN_IF_FAILED(CopyOut(0, count));
    return E_NOTIMPL;
}

HRESULT UID::GetIDsOfNames(REFIID reserved, char16_t** names, UINT count, LCID, DISPID* ids) noexcept {
    if (reserved != GUID_NULL || !names || !ids) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
        const auto* found =
            std::ranges::find_if(kMemberNames, [&](auto name) { return EqualsNoCase(name, ViewToNul(names[i])); });
        ids[i] = found == std::end(kMemberNames) ? DISPID_UNKNOWN : static_cast<DISPID>(found - kMemberNames);
        // The loop goes on after an unknown name, so each id is filled: "value" and "size" give 0
        // and DISPID_UNKNOWN.
        if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT UID::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                    UINT* badArgument) noexcept {
    if (!parameters) return E_INVALIDARG;
    Variant value;
    RETURN_IF_FAILED(Dispatch(*this, id, flags, *parameters, value, badArgument));
    // Written only on success, and over the old content without freeing it. A put or Generate
    // hands back an empty value.
    if (result) *result = value.detach();
    return S_OK;
}

HRESULT UID::get_Value(VARIANT* value) noexcept try {
    RETURN_IF_NULL(value);
    // Content that VariantClear rejects is simply overwritten. An unset identifier then leaves the
    // value empty, with S_OK.
    if (FAILED(VariantClear(value))) VariantInit(value);
    if (m_isSet) *value = Variant(GuidText(m_guid)).detach();
    return S_OK;
}
CATCH_RETURN

// The sub-type is taken before the identifier is known, so a text that fails still leaves it, and a text without one
// keeps the old: scripts that set the two apart in either order rely on both.
bool UID::TakeText(StringView text) {
    if (const std::size_t colon = text.find(u':'); colon != StringView::npos) {
        m_subType = AsLong(text.substr(colon + 1));
        text = text.substr(0, colon);
    }
    // The sub-type is cut off before the dot is looked for: "Lib.Map:7" stores 7 and resolves
    // "Lib.Map", while a text without a dot is parsed as a GUID.
    const auto guid = text.find(u'.') == StringView::npos ? ParseGuid(text) : ResolveProgId(text);
    if (guid) m_guid = *guid;
    return guid.has_value();
}

HRESULT UID::put_Value(VARIANT value) noexcept try {
    // Cleared first, so a refused value or an exception leaves the identifier unset.
    m_isSet = false;
    if (const auto other = Query<IUIDAdmin>(ObjectOf(value))) {
        // An object supplies both parts, so it replaces the sub-type too, unlike a text without a
        // colon.
        m_isSet = SUCCEEDED(other->GetGUID(&m_guid, &m_subType));
    } else if (value.vt == VT_BSTR) {
        m_isSet = TakeText(ViewToNul(value.bstrVal));
    }
    if (!m_isSet) return E_INVALIDARG;
    m_dirty = true;
    return S_OK;
}
CATCH_RETURN

HRESULT UID::Generate() noexcept {
    m_isSet = m_dirty = true;
    return CoCreateGuid(&m_guid);
}

HRESULT UID::Compare(IUID* other, VARIANT_BOOL* equal) noexcept {
    if (!other) return E_INVALIDARG;
    RETURN_IF_NULL(equal);
    const auto admin = Query<IUIDAdmin>(other);
    if (!admin) return E_INVALIDARG;
    GUID guid{};
    LONG subType = 0;
    RETURN_IF_FAILED(admin->GetGUID(&guid, &subType));
    // Both parts have to match: one GUID with sub-types 0 and 1 compares as different.
    return CopyOut(guid == m_guid && subType == m_subType, equal);
}

HRESULT UID::SetGUID(const GUID* guid, LONG subType) noexcept {
    // Null changes the sub-type alone. A GUID given here marks the object dirty even if it equals
    // the old one, whereas putting sub-type 3 over 3 does not.
    if (guid) {
        m_guid = *guid;
        m_isSet = m_dirty = true;
    }
    if (std::exchange(m_subType, subType) != subType) m_dirty = true;
    return S_OK;
}

HRESULT UID::GetGUID(GUID* guid, LONG* subType) noexcept {
    if (guid) *guid = m_guid;
    if (subType) *subType = m_subType;
    return S_OK;
}

HRESULT UID::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    USHORT anyVersion = 0;  // Read as the first whatever it says: documents of every release of the family load.
    BYTE isSet = 0;
    GUID guid{};
    LONG subType = 0;
    // Read into locals, so a stream that ends early leaves the object as it was. The order of the
    // fields is that of Save.
    if (FAILED(ReadFields(*stream, anyVersion, isSet, guid, subType))) return E_FAIL;
    m_guid = guid;
    m_subType = subType;
    m_isSet = isSet != 0;
    m_dirty = false;
    return S_OK;
}

HRESULT UID::Save(IStream* stream, BOOL clearDirty) noexcept {
    RETURN_IF_NULL(stream);
    // The GUID is written even when it is not set, so the layout stays the same and the flag tells
    // the two cases apart.
    if (FAILED(WriteFields(*stream, kStreamVersion, BYTE{m_isSet}, m_guid, m_subType))) return E_FAIL;
    // A failed write returns before this, so the object stays dirty.
    if (clearDirty) m_dirty = false;
    return S_OK;
}

HRESULT UID::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(SetXmlType(*data, u"UID"_bstr));
    Variant value;
    RETURN_IF_FAILED(get_Value(&value));
    // The identifier alone: peers that read the XML form parse the member as a plain GUID, with no sub-type.
    return data->AddVariant(u"UID"_bstr, &value);
}

HRESULT UID::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    Variant value;
    RETURN_IF_FAILED(ReadMember(*data, u"UID"_bstr, value));
    // A value that is still empty after the read leaves the identifier as it was.
    if (value.vt == VT_EMPTY) return S_OK;
    // Other values take the path of put_Value, so a ProgID or a sub-type in the member is accepted
    // as well, and the object becomes dirty.
    if (value.vt != VT_NULL && (value.vt != VT_BSTR || !View(value.bstrVal).empty())) return put_Value(value);
    m_isSet = false;  // Null and the empty text are how other writers store an unset identifier.
    return S_OK;
}

}  // namespace vemo
