#pragma once

#include "module/component.h"
#include "vemo/xml.h"

namespace vemo {

/// Carries an object that has only a stream form through XML, as the bytes of an object stream.
class XMLPersistedObject final : public Component<XMLPersistedObject, IXMLSerialize, IXMLPersistedObject> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLPersistedObject, u"XMLPersistedObject"};

    HRESULT get_Object(IUnknown** object) noexcept override;
    HRESULT putref_Object(IUnknown* object) noexcept override;

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;

private:
    ComPtr<IUnknown> m_object;
};

}  // namespace vemo
