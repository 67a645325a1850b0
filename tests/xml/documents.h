// Making and reading documents in the tests of XML.
#pragma once

#include "support/faults.h"
#include "support/testing.h"
#include "support/values.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo::test {

/// The namespace of the current documents, and the property that names the namespace of the one being written.
inline constexpr BSTR kCurrentNamespace = u"urn:vemo:schemas:370"_bstr;
inline constexpr BSTR kDocumentNamespaceProperty = u"DocumentNamespace"_bstr;

inline constexpr VARTYPE kByteArrayType = VT_ARRAY | VT_UI1;

inline const std::string kSchemaDeclarations =
    " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:xsd='http://www.w3.org/2001/XMLSchema'";

/// The pieces for 0 to `count` - 1, back to back.
template <class Piece>
std::string Series(int count, Piece piece) {
    std::string all;
    for (int i = 0; i < count; ++i) all += piece(i);
    return all;
}

/// Names that come back under other declarations, and the namespaces of each element and of its attributes that are
/// not declarations, in document order. A reader that kept what a name stood for across a change of declarations
/// would tell the first again.
inline const std::string kRedeclaringDocument =
    "<r xmlns:p='urn:1'><p:a p:x='1'/><b xmlns:p='urn:2' xmlns='urn:d'><c xmlns=''/><p:a p:x='2'/><c/></b>"
    "<p:a p:x='3'/><c/></r>";
inline constexpr StringView kRedeclaredNamespaces = u"|urn:1 urn:1|urn:d||urn:2 urn:2|urn:d|urn:1 urn:1||";

/// What `kRedeclaredNamespaces` holds for one element.
inline String NamespacesOf(String elementUri, IXMLAttributes& attributes) {
    for (LONG i = 0; i < Get(&attributes, &IXMLAttributes::get_AttributeCount); ++i) {
        const String uri = Get(&attributes, &IXMLAttributes::get_NamespaceURI, i);
        if (uri != u"http://www.w3.org/2000/xmlns/") elementUri += u" " + uri;
    }
    return elementUri + u"|";
}

/// More names than a reader keeps at hand, in seven namespaces declared once at the root, twice over, and some longer
/// than any it keeps. Each element's own local name and namespace, and those of its attribute, in document order: a
/// reader that took what one name stood for for another's would tell a wrong one.
struct ManyNames {
    std::string xml = "<r";
    String seen = u"r |";
};

inline ManyNames ManyNamesDocument() {
    ManyNames names;
    for (int k = 0; k < 7; ++k) names.xml += " xmlns:p" + std::to_string(k) + "='urn:" + std::to_string(k) + "'";
    names.xml += ">";
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            const std::string local = "n" + std::to_string(i) + std::string(i % 50 == 0 ? 80 : 0, 'x');
            const std::string attribute = "a" + std::to_string(i);
            const std::string elementUri = std::to_string(i % 7);
            const std::string attributeUri = std::to_string((i + 3) % 7);
            names.xml += "<p" + elementUri + ":" + local + " p" + attributeUri + ":" + attribute + "=''/>";
            names.seen += ToUtf16(local + " urn:" + elementUri + " " + attribute + " urn:" + attributeUri + "|");
        }
    }
    names.xml += "</r>";
    return names;
}

/// What `ManyNames::seen` holds for one element.
inline String NamesOf(String localName, StringView uri, IXMLAttributes& attributes) {
    localName += u" ";
    localName += uri;
    for (LONG i = 0; i < Get(&attributes, &IXMLAttributes::get_AttributeCount); ++i) {
        const String attributeUri = Get(&attributes, &IXMLAttributes::get_NamespaceURI, i);
        if (attributeUri == u"http://www.w3.org/2000/xmlns/") continue;
        localName += u" " + Get(&attributes, &IXMLAttributes::get_LocalName, i) + u" " + attributeUri;
    }
    return localName + u"|";
}

inline std::string ManyAttributes(int count) {
    return Series(count, [](int i) { return " a" + std::to_string(i) + "=''"; });
}

/// A writer and the memory that it writes to.
struct Output {
    Output() { Require(writer->WriteTo(memory.get())); }
    IXMLWriter3* operator->() const { return writer.get(); }
    std::string Bytes() const { return std::string(BytesOf(*memory)); }

    ComPtr<IMemoryBlobStream> memory = StreamOf();
    ComPtr<IXMLWriter3> writer = Create<IXMLWriter3>(CLSID_XMLWriter);
};

inline ComPtr<IXMLReader3> ReaderOn(std::string_view xml) {
    auto reader = Create<IXMLReader3>(CLSID_XMLReader);
    Require(reader->ReadFrom(StreamOf(xml).get()));
    return reader;
}

inline ComPtr<IXMLNamespaces> Declaring(std::initializer_list<std::pair<const char*, const char*>> declarations) {
    auto list = Create<IXMLNamespaces>(CLSID_XMLNamespaces);
    for (const auto& [prefix, uri] : declarations) Require(list->AddNamespace(Text(prefix), Text(uri)));
    return list;
}

inline Variant ByteArray(std::string_view bytes) {
    Variant array;
    Require(MakeArray(VT_UI1, bytes.data(), bytes.size(), &array));
    return array;
}

/// Takes the array over; none is empty.
inline std::string TakeBytes(SAFEARRAY* array) {
    const Variant taken(kByteArrayType, array);
    if (!array) return {};
    const auto bytes = ElementsOf<char>(taken);
    return {bytes.begin(), bytes.end()};
}

}  // namespace vemo::test
