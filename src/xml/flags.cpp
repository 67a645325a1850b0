/*
 * Keeps switches in a list that grows with each setting, so a lookup by name takes the newest
 * entry while access by index shows the entries in the order they were set. XMLFlags puts argument
 * and range checks in front of such a list and copies another object's switches through its
 * interface.
 */
#include "xml/flags.h"

namespace vemo {

HRESULT FlagList::AddAll(IXMLFlags* flags) {
    LONG count = 0;
    // A null list adds nothing and succeeds. A failure further on leaves the entries added before
    // it in place.
    if (flags) RETURN_IF_FAILED(flags->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        BString name;
        VARIANT_BOOL value = VARIANT_FALSE;
        RETURN_IF_FAILED(flags->get_Name(i, name.put()));
        RETURN_IF_FAILED(flags->get_Value(i, &value));
        entries.push_back({String(name.view()), value});
    }
    return S_OK;
}

HRESULT FlagList::Set(BSTR name, VARIANT_BOOL value) noexcept try {
    RETURN_IF_NULL(name);
    // A name set again gets a second entry: hosts list the switches back as they set them, and count the calls.
    entries.push_back({String(View(name)), value});
    return S_OK;
}
CATCH_RETURN

HRESULT FlagList::Get(BSTR name, VARIANT_BOOL* value) const noexcept {
    RETURN_IF_NULL(name);
    // Searched from the back so that the newest entry wins: after A=true and then A=false, A reads
    // as false.
    const auto last = std::ranges::find(entries.rbegin(), entries.rend(), View(name), &Flag::name);
    return CopyOut(last == entries.rend() ? VARIANT_FALSE : last->value, value);
}

HRESULT XMLFlags::Copy(IXMLFlags* flags, ComPtr<XMLFlags>& copy) {
    copy = flags ? Make<XMLFlags>() : nullptr;
    return copy ? copy->m_flags.AddAll(flags) : S_OK;
}

HRESULT XMLFlags::get_Name(LONG index, BSTR* name) noexcept {
    RETURN_IF_NULL(name);
    return Has(index) ? CopyOut(m_flags.entries[index].name, name) : E_INVALIDARG;
}

HRESULT XMLFlags::get_Value(LONG index, VARIANT_BOOL* value) noexcept {
    RETURN_IF_NULL(value);
    return Has(index) ? CopyOut(m_flags.entries[index].value, value) : E_INVALIDARG;
}

}  // namespace vemo
