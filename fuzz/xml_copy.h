// What our element reader has read, written again by our writer, for the XML targets to read back.
#pragma once

#include "fuzzing.h"
#include "vemo/xml.h"

namespace vemo::fuzz {

inline constexpr StringView kXmlUri = u"http://www.w3.org/XML/1998/namespace";
inline constexpr StringView kXmlnsUri = u"http://www.w3.org/2000/xmlns/";

struct ReadAttribute {
    BString name, uri, value;
};

inline ReadAttribute AttributeAt(IXMLAttributes& attributes, LONG index) {
    ReadAttribute attribute;
    attributes.get_LocalName(index, attribute.name.put());
    attributes.get_NamespaceURI(index, attribute.uri.put());
    attributes.get_Value(index, attribute.value.put());
    return attribute;
}

/// The attributes without the declarations, which go through their own list. Those of the prefix "xml", which is
/// never declared, are named by their qualified names.
inline ComPtr<IXMLAttributes> AttributesToWrite(IXMLAttributes& read) {
    auto written = Create<IXMLAttributes>(CLSID_XMLAttributes);
    LONG count = 0;
    read.get_AttributeCount(&count);
    for (LONG i = 0; i < count; ++i) {
        auto [name, uri, value] = AttributeAt(read, i);
        if (uri.view() == kXmlnsUri) continue;
        if (uri.view() == kXmlUri) {
            name = BString(u"xml:" + String(name.view()));
            uri = BString();
        }
        Expect(SUCCEEDED(written->AddAttribute(name, uri, value)));
    }
    return written;
}

/// The text of an element that has no element children: the reader tells that of all that an element holds.
inline HRESULT LeafText(IXMLReader& reader, BString& text) {
    VARIANT_BOOL hasChildren = VARIANT_FALSE;
    RETURN_IF_FAILED(reader.HasElementChildren(&hasChildren));
    return hasChildren ? S_OK : reader.ReadText(text.put());
}

/// Writes the element that `reader` stands on, with all that it holds; the text of a leaf only. Fails where the
/// reader cannot tell something or the writer refuses it.
inline HRESULT CopyElement(IXMLReader& reader, IXMLWriter& writer) {
    BString name;
    BString uri;
    BString text;
    ComPtr<IXMLAttributes> attributes;
    ComPtr<IXMLNamespaces> namespaces;
    RETURN_IF_FAILED(reader.get_LocalName(name.put()));
    RETURN_IF_FAILED(reader.get_NamespaceURI(uri.put()));
    RETURN_IF_FAILED(reader.get_Attributes(attributes.put()));
    RETURN_IF_FAILED(reader.get_Namespaces(namespaces.put()));
    RETURN_IF_FAILED(LeafText(reader, text));
    RETURN_IF_FAILED(writer.WriteStartTag(name, uri, AttributesToWrite(*attributes).get(), namespaces.get(), 0));
    RETURN_IF_FAILED(writer.WriteText(text));
    if (reader.OpenElement() == S_OK) {
        do RETURN_IF_FAILED(CopyElement(reader, writer));
        while (reader.NextElement() == S_OK);
        RETURN_IF_FAILED(reader.CloseElement());
    }
    return writer.WriteEndTag();
}

/// The bytes of the copy of a document, or nothing when the reader or the writer refused it.
inline std::optional<std::string> CopyOf(std::string_view input) {
    const auto reader = Create<IXMLReader>(CLSID_XMLReader);
    if (FAILED(reader->ReadFrom(StreamOf(input).get()))) return std::nullopt;
    const auto stream = StreamOf();
    const auto writer = Create<IXMLWriter>(CLSID_XMLWriter);
    Expect(writer->WriteTo(stream.get()) == S_OK);
    if (FAILED(CopyElement(*reader, *writer))) return std::nullopt;
    return std::string(BytesOf(*stream));
}

/// A text as our writer writes it: without the characters that XML 1.0 cannot hold, which XML 1.1 can as references.
inline String AsWritten(String text) {
    std::erase_if(text, [](char16_t c) { return c < u' ' ? c != u'\t' && c != u'\n' && c != u'\r' : c >= 0xFFFE; });
    return text;
}

/// One element as both readers can tell it: its names, its attributes and the text of a leaf when it is known.
inline String Summary(StringView elementName, StringView elementUri, IXMLAttributes& attributes, StringView text) {
    String summary = u"<" + String(elementUri) + u"|" + String(elementName);
    LONG count = 0;
    attributes.get_AttributeCount(&count);
    for (LONG i = 0; i < count; ++i) {
        const auto [name, uri, value] = AttributeAt(attributes, i);
        if (uri.view() == kXmlnsUri) continue;
        summary.append(u" ").append(uri.view()).append(u"|").append(name.view()).append(u"=").append(value.view());
    }
    return summary.append(u">").append(text);
}

/// The summaries of the elements in document order, as the element reader tells them; without their texts, as the
/// text reader tells them.
inline void Summarise(IXMLReader& reader, bool withTexts, String& summaries) {
    BString name;
    BString uri;
    BString text;
    ComPtr<IXMLAttributes> attributes;
    Expect(reader.get_LocalName(name.put()) == S_OK && reader.get_NamespaceURI(uri.put()) == S_OK);
    Expect(reader.get_Attributes(attributes.put()) == S_OK && (!withTexts || SUCCEEDED(LeafText(reader, text))));
    summaries += Summary(name.view(), uri.view(), *attributes, text.view());
    if (reader.OpenElement() != S_OK) return;
    do Summarise(reader, withTexts, summaries);
    while (reader.NextElement() == S_OK);
    reader.CloseElement();
}

inline String Summaries(std::string_view xml, bool withTexts = true) {
    const auto reader = Create<IXMLReader>(CLSID_XMLReader);
    Expect(reader->ReadFrom(StreamOf(xml).get()) == S_OK);
    String summaries;
    Summarise(*reader, withTexts, summaries);
    return summaries;
}

}  // namespace vemo::fuzz
