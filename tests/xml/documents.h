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
