#include "xml/serializer.h"

#include "hubkit/stream_io.h"
#include "hubkit/xml_members.h"
#include "xml/object_reader.h"
#include "xml/reader.h"
#include "xml/writer.h"

namespace vemo {
namespace {

/// Takes the one flag out that is meant for the writer, and not for the objects.
void PassLineBreakFlag(FlagList& flags, IXMLWriter* writer) {
    const auto isForWriter = [](const FlagList::Flag& flag) { return flag.name == u"NormalizeLineBreaks"; };
    for (const FlagList::Flag& flag : flags.entries) {
        if (const auto capable = isForWriter(flag) ? Query<IXMLWriter3>(writer) : nullptr)
            capable->put_NormalizeLineBreaks(flag.value);
    }
    std::erase_if(flags.entries, isForWriter);
}

}  // namespace

HRESULT XMLSerializer::WriteObject(IXMLWriter* writer, IPropertySet* properties, IXMLFlags* flags, BSTR elementName,
                                   BSTR elementNamespaceURI, IUnknown* object) noexcept try {
    if (!writer || !object) return E_POINTER;
    BString documentNamespace;
    RETURN_IF_FAILED(XmlNamespaceUtil::GetOlderNamespace(properties, documentNamespace));
    const HRESULT fits = XmlNamespaceUtil::FitsDocument(object, documentNamespace.view());
    // The top object takes no older form and no id: hosts test for an empty text when the reader is too old.
    if (fits != S_OK) return FAILED(fits) ? fits : S_OK;

    if (const auto element = Query<IXMLObjectElement>(object)) {
        ComPtr<XMLFlags> copy;
        RETURN_IF_FAILED(XMLFlags::Copy(flags, copy));
        return element->WriteXML(writer, properties, copy.get(), elementName, elementNamespaceURI);
    }
    const auto serializable = Query<IXMLSerialize>(object);
    if (!serializable) return E_INVALIDARG;

    XMLSerializeData::Context context{m_dictionary, properties, {}};
    RETURN_IF_FAILED(context.flags.AddAll(flags));
    PassLineBreakFlag(context.flags, writer);
    const auto list = Make<XMLSerializeData>(std::move(context));
    RETURN_IF_FAILED(serializable->Serialize(list.get()));
    RETURN_IF_FAILED(XmlNamespaceUtil::ReplaceObjectNsWithDocNs(documentNamespace, *list));
    return list->WriteXML(writer, nullptr, nullptr, elementName, elementNamespaceURI);
}
CATCH_RETURN

HRESULT XMLSerializer::SaveToString(IUnknown* object, IPropertySet* properties, IXMLFlags* flags, BSTR* xml) noexcept
    try {
    if (!object || !xml) return E_POINTER;
    *xml = nullptr;
    ComPtr<IMemoryBlobStream> memory;
    RETURN_IF_FAILED(CreateBlobStream({}, memory));
    const auto writer = Make<XMLWriter>();
    RETURN_IF_FAILED(writer->WriteTo(memory.get()));
    RETURN_IF_FAILED(WriteObject(writer.get(), properties, flags, nullptr, nullptr, object));
    return CopyOut(ToUtf16(BytesOf(*memory)), xml);
}
CATCH_RETURN

HRESULT XMLSerializer::ReadObjectOfType(IXMLReader* reader, IPropertySet* properties, IXMLFlags* flags,
                                        BSTR typeNamespaceURI, BSTR typeName, IUnknown** object) noexcept try {
    if (!reader || !object) return E_POINTER;
    *object = nullptr;
    ElementMarks marks;
    RETURN_IF_FAILED(ReadElementMarks(*reader, marks));
    if (marks.isNil) return S_OK;
    const StringView uri = marks.HasType() ? *marks.typeNamespace : View(typeNamespaceURI);
    const StringView name = marks.HasType() ? marks.typeName : View(typeName);
    if (uri.empty() || name.empty()) return E_FAIL;

    XMLSerializeData::Context context{m_dictionary, properties, {}};
    ObjectReader objects(*reader, context);
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(objects.CreateObject(uri, name, created));
    if (const auto element = Query<IXMLObjectElement>(created)) {
        ComPtr<XMLFlags> copy;
        RETURN_IF_FAILED(XMLFlags::Copy(flags, copy));
        RETURN_IF_FAILED(element->ReadXML(reader, properties, copy.get()));
    } else {
        RETURN_IF_FAILED(context.flags.AddAll(flags));
        RETURN_IF_FAILED(objects.ReadInto(created.get()));
    }
    return created.CopyTo(object);
}
CATCH_RETURN

HRESULT XMLSerializer::LoadFromText(StringView xml, IPropertySet* properties, IXMLFlags* flags,
                                    IUnknown** object) noexcept try {
    return LoadFromBytes(ToUtf8(xml), kUtf8, properties, flags, object);
}
CATCH_RETURN

HRESULT XMLSerializer::LoadFromBytes(std::string_view xml, bool isUtf8, IPropertySet* properties, IXMLFlags* flags,
                                     IUnknown** object) noexcept try {
    if (xml.empty()) return E_INVALIDARG;
    RETURN_IF_NULL(object);
    *object = nullptr;
    const auto reader = Make<XMLReader>();
    RETURN_IF_FAILED(reader->Load(xml, isUtf8));
    return ReadObject(reader.get(), properties, flags, object);
}
CATCH_RETURN

}  // namespace vemo
