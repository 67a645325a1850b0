/*
 * Rebuilds objects from XML by moving one shared reader through the document. Each child element
 * becomes a member, either a plain value or an object made by the type mapper. An object gets its
 * own member list, read from the same reader, and takes its state from that list in Deserialize.
 * The context's dictionary connects ids with finished or half-read objects, so that an href yields
 * the same object again.
 */
#include "xml/object_reader.h"

#include "platform/system/stack.h"

namespace vemo {

HRESULT ObjectReader::Read(XMLSerializeData::Content& content) {
    content.members.clear();
    ElementMarks marks;
    RETURN_IF_FAILED(ReadElementMarks(m_reader, marks));
    content.typeName = BString(marks.typeName);
    content.typeNamespace = marks.HasType() ? BString(*marks.typeNamespace) : BString();

    const HRESULT hasMembers = m_reader.HasElementChildren(nullptr);
    // An element without child elements is an object without members, which is a success. Past
    // this point there is a first child, which the loop relies on.
    if (hasMembers != S_OK) return FAILED(hasMembers) ? hasMembers : S_OK;
    RETURN_IF_FAILED(m_reader.OpenElement());
    for (;;) {
        XMLSerializeData::Member member{};
        RETURN_IF_FAILED(m_reader.get_LocalName(member.name.put()));
        const HRESULT result = ReadMemberValue(member.value);
        RETURN_IF_FAILED(result);
        // S_FALSE marks a member to be left out; the loop still moves on to its next sibling.
        if (result == S_OK) content.members.push_back(std::move(member));
        const HRESULT isLast = m_reader.IsLastChild(nullptr);
        RETURN_IF_FAILED(isLast);
        if (isLast == S_OK) return m_reader.CloseElement();
        RETURN_IF_FAILED(m_reader.NextElement());
    }
}

HRESULT ObjectReader::ReadInto(IUnknown* object) {
    const auto serializable = Query<IXMLSerialize>(object);
    // Objects nest as deeply as the document does, so the stack is checked before each further
    // level.
    if (!serializable || !HasStackRoom()) return E_FAIL;
    const auto list = Make<XMLSerializeData>(m_context);
    RETURN_IF_FAILED(list->ReadXML(&m_reader, nullptr, nullptr));
    return serializable->Deserialize(list.get());
}

HRESULT ObjectReader::CreateObject(StringView typeNamespace, StringView typeName, ComPtr<IUnknown>& object) {
    // Created on first use and then kept for the life of this reader.
    if (!m_mapper) RETURN_IF_FAILED(CreateInstanceAs(m_mapper, CLSID_XMLTypeMapper));
    return m_mapper->CreateObjectFromType(BString(typeNamespace), BString(typeName), object.put());
}

HRESULT ObjectReader::ReadMemberValue(Variant& value) {
    ElementMarks marks;
    RETURN_IF_FAILED(ReadElementMarks(m_reader, marks));
    // Without a type, or with one from the XML Schema namespace, the member is a plain value;
    // other types name objects.
    if (!marks.HasType() || marks.typeNamespace == View(c_bstr_xml_ns_xsd)) {
        const HRESULT result = m_reader.ReadVariant(value.put());
        if (SUCCEEDED(result)) return S_OK;
        // A failure on an untyped element is reported as E_FAIL, except for lack of memory, which
        // keeps its own code.
        return marks.HasType() || result == E_OUTOFMEMORY ? result : E_FAIL;
    }
    ComPtr<IUnknown> object;
    const HRESULT result = ReadMemberObject(marks, object);
    value = Variant(object.get());
    return result;
}

HRESULT ObjectReader::ReadMemberObject(const ElementMarks& marks, ComPtr<IUnknown>& object) {
    auto& objectsRead = m_context.dictionary->read;
    if (const auto* known = objectsRead.Lookup(marks.href)) return Store(object, *known);
    // An href to an id not read yet gives an object of its own: hosts read parts cut out of longer documents.

    if (const HRESULT created = CreateObject(*marks.typeNamespace, marks.typeName, object); FAILED(created)) {
        VARIANT_BOOL ignore = VARIANT_FALSE;
        m_context.flags.Get(c_ignoreObjectCreationFailure, &ignore);
        // The flag turns a failed creation into a skipped member, but running out of memory is
        // reported regardless.
        return ignore == VARIANT_TRUE && created != E_OUTOFMEMORY ? S_FALSE : created;
    }
    // Entered before its members are read, which may refer back to it.
    if (marks.id > 0) objectsRead.SetAt(marks.id, object);
    // Success codes are folded into S_OK: if Deserialize answered S_FALSE, passing it on would
    // make Read drop the member.
    RETURN_IF_FAILED(ReadInto(object.get()));
    return S_OK;
}

}  // namespace vemo
