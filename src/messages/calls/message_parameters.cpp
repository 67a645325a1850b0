#include "messages/calls/message_parameters.h"

#include "hubkit/stream_io.h"

namespace vemo {
namespace {

/// An object stream would store such an object as a missing one, and the parameter would be lost without a word.
bool IsUnsavableObject(const VARIANT& value) noexcept {
    IUnknown* object = ObjectOf(value);
    return object && !Query<IPersistStream>(object) && !Query<IVariantStreamPersist>(object);
}

}  // namespace

HRESULT MessageParameters::Find(BSTR name, LONG* index) noexcept {
    const auto nameOf = [](const Parameter& parameter) { return parameter.name.view(); };
    return m_index.Find(m_parameters, nameOf, View(name), index);
}

HRESULT MessageParameters::CheckRead(LONG index, const void* out) const noexcept {
    RETURN_IF_NULL(out);
    return index >= 0 && index < std::ssize(m_parameters) ? S_OK : E_INVALIDARG;
}

template <class T>
HRESULT MessageParameters::Read(LONG index, VARTYPE ownType, Parser<T> parse, T* value) noexcept {
    RETURN_IF_FAILED(CheckRead(index, value));
    const Variant& held = m_parameters[index].value;
    if (held.vt == VT_BSTR) {
        if (!m_mapper) RETURN_IF_FAILED(CreateInstanceAs(m_mapper, CLSID_XMLTypeMapper));
        // A null text is the empty one, which is also what it is saved as.
        return (*m_mapper.*parse)(held.bstrVal ? held.bstrVal : u""_bstr, value);
    }
    if (held.vt != ownType) return E_FAIL;
    if constexpr (std::is_same_v<T, SAFEARRAY*>) {
        return SafeArrayCopy(held.parray, value);
    } else {
        std::memcpy(value, &held.llVal, sizeof(T));
        return S_OK;
    }
}

HRESULT MessageParameters::GetString(LONG index, BSTR* value) noexcept {
    RETURN_IF_FAILED(CheckRead(index, value));
    *value = nullptr;
    const Variant& held = m_parameters[index].value;
    return held.vt == VT_BSTR ? CopyOut(View(held.bstrVal), value) : E_FAIL;
}

HRESULT MessageParameters::GetBoolean(LONG index, VARIANT_BOOL* value) noexcept {
    return Read(index, VT_BOOL, &IXMLTypeMapper::StringToBoolean, value);
}

HRESULT MessageParameters::GetByte(LONG index, BYTE* value) noexcept {
    return Read(index, VT_UI1, &IXMLTypeMapper::StringToByte, value);
}

HRESULT MessageParameters::GetShort(LONG index, SHORT* value) noexcept {
    return Read(index, VT_I2, &IXMLTypeMapper::StringToShort, value);
}

HRESULT MessageParameters::GetInteger(LONG index, LONG* value) noexcept {
    return Read(index, VT_I4, &IXMLTypeMapper::StringToInteger, value);
}

HRESULT MessageParameters::GetFloat(LONG index, float* value) noexcept {
    return Read(index, VT_R4, &IXMLTypeMapper::StringToFloat, value);
}

HRESULT MessageParameters::GetDouble(LONG index, double* value) noexcept {
    return Read(index, VT_R8, &IXMLTypeMapper::StringToDouble, value);
}

HRESULT MessageParameters::GetDate(LONG index, DATE* value) noexcept {
    return Read(index, VT_DATE, &IXMLTypeMapper::StringToDate, value);
}

HRESULT MessageParameters::GetBinary(LONG index, SAFEARRAY** value) noexcept {
    return Read(index, VT_ARRAY | VT_UI1, &IXMLTypeMapper::StringToBinary, value);
}

HRESULT MessageParameters::GetObject(LONG index, BSTR, BSTR, IUnknown** value) noexcept {
    RETURN_IF_FAILED(CheckRead(index, value));
    const Variant& held = m_parameters[index].value;
    ComPtr(ObjectOf(held)).CopyTo(value);
    return held.vt == VT_UNKNOWN || held.vt == VT_DISPATCH || held.vt == VT_NULL ? S_OK : E_FAIL;
}

HRESULT MessageParameters::GetVariant(LONG index, VARIANT* value) noexcept {
    RETURN_IF_FAILED(CheckRead(index, value));
    return m_parameters[index].value.CopyTo(value);
}

HRESULT MessageParameters::Add(BSTR name, Variant value) noexcept try {
    if (View(name).empty()) return E_INVALIDARG;
    m_parameters.push_back({BString::Copy(name), std::move(value)});
    return S_OK;
}
CATCH_RETURN

HRESULT MessageParameters::AddString(BSTR name, BSTR value) noexcept try {
    return value ? Add(name, Variant(value)) : E_INVALIDARG;
}
CATCH_RETURN

HRESULT MessageParameters::AddObject(BSTR name, IUnknown* value) noexcept {
    if (!value) return Add(name, Variant(VT_NULL, 0));
    return Query<IXMLSerialize>(value) ? Add(name, Variant(value)) : E_INVALIDARG;
}

HRESULT MessageParameters::AddBinary(BSTR name, SAFEARRAY** value) noexcept {
    RETURN_IF_NULL(value);
    if (*value && (*value)->cbElements != sizeof(BYTE)) return E_INVALIDARG;
    SAFEARRAY* copy = nullptr;
    RETURN_IF_FAILED(SafeArrayCopy(*value, &copy));
    return Add(name, Variant(VT_ARRAY | VT_UI1, copy));
}

HRESULT MessageParameters::AddVariant(BSTR name, const VARIANT* value) noexcept {
    RETURN_IF_NULL(value);
    Variant copy;
    RETURN_IF_FAILED(VariantCopyInd(&copy, value));
    return Add(name, std::move(copy));
}

HRESULT MessageParameters::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    RETURN_IF_FAILED(ReadVersion(*stream, kStreamVersion));
    RETURN_IF_FAILED(LoadObject(m_properties, *stream));
    // Unsigned, as the fault's records are: a damaged count must fail on its missing records, not read as none.
    ULONG count = 0;
    RETURN_IF_FAILED(ReadFields(*stream, count));
    for (ULONG i = 0; i < count; ++i) {
        BString name;
        Variant value;
        RETURN_IF_FAILED(ReadString(*stream, name));
        RETURN_IF_FAILED(ReadVariant(*stream, value));
        // A record without a name is dropped, and the records add to those held: messages of older writers hold both.
        if (!name.empty()) RETURN_IF_FAILED(Add(name, std::move(value)));
    }
    return S_OK;
}

HRESULT MessageParameters::Save(IStream* stream, BOOL clearDirty) noexcept {
    RETURN_IF_NULL(stream);
    RETURN_IF_FAILED(WriteFields(*stream, kStreamVersion));
    RETURN_IF_FAILED(SaveObject(m_properties.get(), *stream, clearDirty));
    RETURN_IF_FAILED(WriteFields(*stream, static_cast<LONG>(m_parameters.size())));
    for (const auto& [name, value] : m_parameters) {
        if (IsUnsavableObject(value)) return E_FAIL;
        RETURN_IF_FAILED(WriteString(*stream, name.view()));
        RETURN_IF_FAILED(WriteVariant(*stream, value));
    }
    return S_OK;
}

}  // namespace vemo
