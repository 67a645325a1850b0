#pragma once

#include <unordered_map>

#include "messages/soap/element_factory.h"
#include "vemo/platform/stream.h"

namespace vemo {

/// Writes one SOAP 1.1 envelope as UTF-8, without white space. The stream's first failure is the answer.
class EnvelopeWriter {
public:
    /// `nextPrefix` numbers the prefixes that are made up; it counts on from one envelope of a message to the next.
    EnvelopeWriter(IStream& stream, UINT& nextPrefix) noexcept : m_stream(stream), m_nextPrefix(nextPrefix) {}

    HRESULT WriteCall(StringView name, StringView namespaceUri, const ElementNode& call);
    HRESULT WriteFault(StringView description);

private:
    struct OpenElement {
        const ElementNode* element;
        std::size_t nextChild;
        std::size_t outerDeclarations;  ///< How many were in force before its start tag.
    };

    void StartEnvelope();
    HRESULT EndEnvelope();
    HRESULT WriteElement(const ElementNode& top);
    HRESULT WriteStartTag(const ElementNode& element);
    void WriteEndTag(const OpenElement& open);

    /// Makes up a prefix, for the element that is being opened, unless the URI has one. True when it did.
    bool LookupOrDeclarePrefix(StringView uri);
    void WriteDeclaration(StringView prefix, StringView uri);
    void WriteName(StringView uri, StringView localName);
    void WriteEscaped(StringView text, bool isValue = false);
    static constexpr bool kAsValue = true;
    HRESULT Flush();

    IStream& m_stream;
    UINT& m_nextPrefix;
    String m_out;
    std::unordered_map<StringView, String> m_prefixes;  ///< By URI.
    std::vector<StringView> m_declared;                 ///< The URIs that the open elements declare, outermost first.
    std::vector<OpenElement> m_open;
};

}  // namespace vemo
