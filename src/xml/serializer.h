#pragma once

#include <memory>

#include "module/component.h"
#include "vemo/xml.h"
#include "xml/object_dictionary.h"

namespace vemo {

/// Writes an object as one element, and reads one back.
class XMLSerializer final : public Component<XMLSerializer, IXMLSerializer, IXMLSerializerImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLSerializer, u"XMLSerializer", u"\"vemoSystem.XMLSerializer\""};

    HRESULT WriteObject(IXMLWriter* writer, IPropertySet* properties, IXMLFlags* flags, BSTR elementName,
                        BSTR elementNamespaceURI, IUnknown* object) noexcept override;
    HRESULT SaveToString(IUnknown* object, IPropertySet* properties, IXMLFlags* flags, BSTR* xml) noexcept override;

    HRESULT ReadObject(IXMLReader* reader, IPropertySet* properties, IXMLFlags* flags,
                       IUnknown** object) noexcept override {
        return ReadObjectOfType(reader, properties, flags, nullptr, nullptr, object);
    }
    HRESULT ReadObjectOfType(IXMLReader* reader, IPropertySet* properties, IXMLFlags* flags, BSTR typeNamespaceURI,
                             BSTR typeName, IUnknown** object) noexcept override;

    HRESULT LoadFromString(BSTR xml, IPropertySet* properties, IXMLFlags* flags, IUnknown** object) noexcept override {
        return LoadFromText(View(xml), properties, flags, object);
    }
    HRESULT LoadFromWideString(const char16_t* xml, IPropertySet* properties, IXMLFlags* flags,
                               IUnknown** object) noexcept override {
        return LoadFromText(ViewToNul(xml), properties, flags, object);
    }
    HRESULT LoadFromNarrowString(const char* xml, IPropertySet* properties, IXMLFlags* flags,
                                 IUnknown** object) noexcept override {
        return LoadFromBytes(xml ? xml : "", kAsDeclared, properties, flags, object);
    }

    HRESULT UseObjectReferences() noexcept override { return Store(m_dictionary->useReferences, true); }

private:
    HRESULT LoadFromText(StringView xml, IPropertySet* properties, IXMLFlags* flags, IUnknown** object) noexcept;
    static constexpr bool kUtf8 = true;
    static constexpr bool kAsDeclared = false;
    HRESULT LoadFromBytes(std::string_view xml, bool isUtf8, IPropertySet* properties, IXMLFlags* flags,
                          IUnknown** object) noexcept;

    /// Shared, because an object may keep the member list that it was given.
    const std::shared_ptr<XMLObjectDictionary> m_dictionary = std::make_shared<XMLObjectDictionary>();
};

}  // namespace vemo
