#pragma once

#include <vector>

#include "module/component.h"
#include "vemo/xml.h"

namespace vemo {

/// Named switches in the order in which they were set. There are never more than a few.
class FlagList {
public:
    struct Flag {
        String name;
        VARIANT_BOOL value;
    };

    /// Adds the entries of an optional list.
    HRESULT AddAll(IXMLFlags* flags);

    HRESULT Set(BSTR name, VARIANT_BOOL value) noexcept;
    /// The last value that the name was given, or false.
    HRESULT Get(BSTR name, VARIANT_BOOL* value) const noexcept;

    std::vector<Flag> entries;
};

class XMLFlags final : public Component<XMLFlags, IXMLFlags> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLFlags, u"XMLFlags"};

    /// Null stays null.
    static HRESULT Copy(IXMLFlags* flags, ComPtr<XMLFlags>& copy);

    HRESULT SetFlag(BSTR name, VARIANT_BOOL value) noexcept override { return m_flags.Set(name, value); }
    HRESULT GetFlag(BSTR name, VARIANT_BOOL* value) noexcept override { return m_flags.Get(name, value); }
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(LONG(m_flags.entries.size()), count); }
    HRESULT get_Name(LONG index, BSTR* name) noexcept override;
    HRESULT get_Value(LONG index, VARIANT_BOOL* value) noexcept override;

private:
    bool Has(LONG index) const noexcept { return index >= 0 && index < std::ssize(m_flags.entries); }

    FlagList m_flags;
};

}  // namespace vemo
