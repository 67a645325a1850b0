/*
 * Ties one list of named values to the property, stream, XML and JSON interfaces. Two adapter
 * bases turn the clashing Save methods into separate private virtuals, so a call through either
 * interface ends in its own override. The pairs live in m_list alone, and names pass through
 * ViewToNul both when they are set and when they are looked up, which must stay so for a stored
 * name to be found again.
 */
#pragma once

#include "collections/properties/property_comparison.h"
#include "collections/properties/property_json.h"
#include "module/clone.h"
#include "vemo/xml.h"

namespace vemo {

// `IPersistStream::Save` and `ICIMPersistStream::Save` have one signature, so each is given another name.
class PersistStreamAdapter : public HKClone {
public:
    // The flag that asks for a clean state afterwards is dropped here, so an override never sees
    // it.
    HRESULT Save(IStream* stream, BOOL) noexcept final { return SaveWithObjects(stream); }

private:
    virtual HRESULT SaveWithObjects(IStream* stream) noexcept = 0;
};

class CIMPersistStreamAdapter : public ICIMPersistStream {
public:
    HRESULT Save(IStream* stream, LONG version) noexcept final { return SaveWithoutObjects(stream, version); }

private:
    virtual HRESULT SaveWithoutObjects(IStream* stream, LONG version) noexcept = 0;
};

/// Named values: the library's currency for settings and options.
class PropertySet final : public Component<PropertySet, PersistStreamAdapter, IPropertySet2, IPropertySetImpl,
                                           IXMLSerialize, IJSONObjectSerialize, CIMPersistStreamAdapter> {
public:
    static constexpr ClassInfo kClass{CLSID_PropertySet, u"PropertySet"};

    using HKClone::IsEqual;

    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(static_cast<LONG>(m_list.Count()), count); }
    HRESULT GetProperty(BSTR name, VARIANT* value) noexcept override;
    HRESULT GetProperties(VARIANT names, VARIANT* values) noexcept override;
    HRESULT GetAllProperties(VARIANT* names, VARIANT* values) noexcept override;
    // Leaves the set clean: `IsDirty` stays S_FALSE, and owners that save settings track their changes themselves.
    HRESULT SetProperty(BSTR name, VARIANT value) noexcept override { return m_list.Set(ViewToNul(name), value); }
    HRESULT SetProperties(VARIANT names, VARIANT values) noexcept override;
    // The using-declaration above keeps the IsEqual of HKClone callable, which this overload would
    // otherwise hide.
    HRESULT IsEqual(IPropertySet* other, VARIANT_BOOL* equal) noexcept override {
        return Compare(other, StringCase::kCounts, equal);
    }
    HRESULT IsEqualNoCase(IPropertySet* other, VARIANT_BOOL* equal) noexcept override {
        return Compare(other, StringCase::kIgnored, equal);
    }
    // A missing name gives S_FALSE, which still counts as success for callers that test with
    // FAILED.
    HRESULT RemoveProperty(BSTR name) noexcept override { return m_list.Remove(ViewToNul(name)) ? S_OK : S_FALSE; }
    HRESULT RemoveAllProperties() noexcept override;

    HRESULT Load(IStream* stream) noexcept override;
    // Both stream forms share one layout from the version field on, so the number passed here
    // changes nothing.
    HRESULT Load(IStream* stream, LONG) noexcept override { return Load(stream); }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;

    HRESULT ToJSON(IPropertySet* options, IJSONObject* target) noexcept override {
        // Write takes the target by reference, so null has to be stopped here.
        return target ? m_json.Write(m_list, options, *target) : E_INVALIDARG;
    }
    HRESULT FromJSON(IPropertySet* options, IJSONObject* source) noexcept override {
        return source ? m_json.Read(m_list, options, *source) : E_INVALIDARG;
    }

private:
    HRESULT SaveWithObjects(IStream* stream) noexcept override;
    HRESULT SaveWithoutObjects(IStream* stream, LONG version) noexcept override;
    // The common part of both saves; objectsAsNull puts null in place of empty values and
    // VT_UNKNOWN objects.
    HRESULT SaveProperties(IStream& stream, bool objectsAsNull) const noexcept;
    HRESULT Compare(IPropertySet* other, StringCase stringCase, VARIANT_BOOL* equal) const noexcept;

    PropertyList m_list;
    // Holds no pairs, only the converter, which once created can serve later calls.
    PropertyJSON m_json;
};

}  // namespace vemo
