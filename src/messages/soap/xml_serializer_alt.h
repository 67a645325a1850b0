#pragma once

#include "module/component.h"
#include "vemo/xml.h"

namespace vemo {

/// Reads an object from XML in the SOAP encoding, by making it the only parameter of a made-up call.
class XMLSerializerAlt final : public Component<XMLSerializerAlt, IXMLSerializerAlt> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLSerializerAlt, u"XMLSerializerAlt", u"\"vemoSystem.XMLSerializerAlt\"",
                                      u"\"\""};

    HRESULT LoadFromString(BSTR xml, BSTR typeName, BSTR typeNamespaceURI, IUnknown** object) noexcept override;
};

}  // namespace vemo
