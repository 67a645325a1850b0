#pragma once

#include "hubkit/xml_vocabulary.h"
#include "xml/serialize_data.h"

namespace vemo {

/// Writes one member list as an element, and each member object through a list and a writer of its own.
class ObjectWriter {
public:
    /// The namespace is that of the element and of its member objects; values have none.
    ObjectWriter(IXMLWriter& writer, BSTR elementNamespace, const XMLSerializeData& list) noexcept
        : m_writer(writer), m_namespace(elementNamespace), m_context(list.GetContext()), m_content(list.GetContent()) {}

    /// Without a name the element has that of the type. `id` is optional.
    HRESULT Write(BSTR elementName, BSTR id);

private:
    HRESULT WriteStartTag(BSTR elementName, BSTR id);
    HRESULT WriteValue(const XMLSerializeData::Member& member);
    HRESULT WriteObject(BSTR name, IUnknown* object);
    HRESULT WriteNil(BSTR name);
    HRESULT WriteReference(BSTR name, const XMLObjectDictionary::Written& target);
    HRESULT WriteInFull(BSTR name, IUnknown* object, ULONG id);

    IXMLWriter& m_writer;
    const BSTR m_namespace;
    const XMLSerializeData::Context& m_context;
    const XMLSerializeData::Content& m_content;
    BString m_schemaPrefix;
};

}  // namespace vemo
