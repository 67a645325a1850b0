#pragma once

#include "collections/properties/property_list.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

/// The JSON form of a property set: one array of names and values in turn. Both ways, a pair that the other side
/// cannot hold is left out silently.
class PropertyJSON {
public:
    HRESULT Write(const PropertyList& list, IPropertySet* options, IJSONObject& target) noexcept;
    HRESULT Read(PropertyList& list, IPropertySet* options, IJSONObject& source) noexcept;

private:
    // These answer S_FALSE for a pair that is left out.
    HRESULT WritePair(const PropertyEntry& pair, IPropertySet* options, IJSONArray& items) noexcept;
    HRESULT ObjectToJSON(IUnknown* object, IPropertySet* options, ComPtr<IJSONObject>& json) noexcept;
    HRESULT ValueFromJSON(IPropertySet* options, Variant& value);

    /// Creates the converter when it is first needed.
    HRESULT GetJSONConverter() noexcept;

    ComPtr<IJSONConverter> m_converter;
};

}  // namespace vemo
