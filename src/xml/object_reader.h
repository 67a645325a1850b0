#pragma once

#include "xml/element_marks.h"
#include "xml/serialize_data.h"

namespace vemo {

/// Reads a reader's current element into a member list, and each member object through a list of its own.
class ObjectReader {
public:
    ObjectReader(IXMLReader& reader, const XMLSerializeData::Context& context) noexcept
        : m_reader(reader), m_context(context) {}

    /// After a failure the reader is still inside the element, and the members read so far stay.
    HRESULT Read(XMLSerializeData::Content& content);

    /// Gives the element's members to an object. E_FAIL when it has no XML form.
    HRESULT ReadInto(IUnknown* object);

    /// Asks the thread's type mapper.
    HRESULT CreateObject(StringView typeNamespace, StringView typeName, ComPtr<IUnknown>& object);

private:
    /// Both answer S_FALSE for a member that is skipped.
    HRESULT ReadMemberValue(Variant& value);
    HRESULT ReadMemberObject(const ElementMarks& marks, ComPtr<IUnknown>& object);

    IXMLReader& m_reader;
    const XMLSerializeData::Context& m_context;
    ComPtr<IXMLTypeMapper> m_mapper;
};

}  // namespace vemo
