/*
 * Holds one key and value on their way between a property set and its XML, handing both out as
 * copies.
 */
#pragma once

#include "module/component.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo {

/// One name and value, for the XML form of a property set.
class PropertySetProperty final : public Component<PropertySetProperty, IPropertySetProperty, IXMLSerialize> {
public:
    static constexpr ClassInfo kClass{CLSID_PropertySetProperty, u"PropertySetProperty"};

    HRESULT get_Key(BSTR* key) noexcept override { return m_key.CopyTo(key); }
    HRESULT put_Key(BSTR key) noexcept override;
    // VariantCopy clears the destination first, so the caller must pass an initialized VARIANT.
    HRESULT get_Value(VARIANT* value) noexcept override { return value ? VariantCopy(value, &m_value) : E_INVALIDARG; }
    HRESULT put_Value(VARIANT value) noexcept override { return m_value.CopyFrom(value); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;

private:
    // Not noexcept: Serialize calls it within its function try block, which catches what is thrown
    // here.
    HRESULT AddStrings(IXMLSerializeData& data) const;

    BString m_key;
    Variant m_value;
};

}  // namespace vemo
