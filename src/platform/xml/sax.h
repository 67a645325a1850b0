// XML as a series of events.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>

#include "platform/text/text.h"

namespace vemo {

/// The answer for a document that is not well-formed, or that is refused.
inline constexpr HRESULT kIllFormedXml = E_FAIL;

/// An element with more is refused: the search for duplicates takes the square of their number.
inline constexpr std::size_t kMostXmlAttributes = 4096;

/// Whether a text with a character beyond ASCII is a name without a colon.
VEMO_PLATFORM_SERVICE bool IsXmlLocalNameBeyondAscii(StringView name) noexcept;

/// For each ASCII character, whether it can start a name (2) and whether it cannot be in one (1), namespaces aside.
inline constexpr auto kAsciiNameCharacters = [] {
    std::array<BYTE, 0x80> classes{};
    classes.fill(1);
    for (char16_t c = u'a'; c <= u'z'; ++c) classes[c] = classes[c - u'a' + u'A'] = 2;
    for (char16_t c = u'0'; c <= u'9'; ++c) classes[c] = 0;
    classes[u'_'] = 2;
    classes[u'-'] = classes[u'.'] = 0;
    return classes;
}();

/// Whether a text is a name without a colon: a local name or a prefix. Writers ask for every tag, so a name of ASCII
/// is looked at in one pass without branches.
inline bool IsXmlLocalName(StringView name) noexcept {
    if (name.empty()) return false;
    char16_t all = 0;
    BYTE refused = 0;
    for (const char16_t c : name) {
        all |= c;
        refused |= kAsciiNameCharacters[c & 0x7F];
    }
    if (all >= 0x80) return IsXmlLocalNameBeyondAscii(name);
    return (refused & 1) == 0 && (name[0] >= 0x80 || kAsciiNameCharacters[name[0]] == 2);
}

/// What XML can hold, even as a reference: no control character but TAB, LF and CR, and neither U+FFFE nor U+FFFF.
/// Surrogates are left to the encoding.
constexpr bool IsXmlCharacter(char16_t c) noexcept {
    return c >= u' ' ? c < 0xFFFE : c == u'\t' || c == u'\n' || c == u'\r';
}

/// Whether XML can hold a text up to its first zero unit. A surrogate that is not one of a pair has no encoding.
constexpr bool IsXmlText(StringView text) noexcept {
    text = text.substr(0, text.find(u'\0'));
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            ++at;
        } else if (!IsXmlCharacter(c) || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

inline constexpr StringView kXmlNamespaceUri = u"http://www.w3.org/XML/1998/namespace";
inline constexpr StringView kXmlnsNamespaceUri = u"http://www.w3.org/2000/xmlns/";

/// Whether a start tag may bind the prefix, empty for the default namespace, to the URI: "xmlns" and its namespace are
/// never bound, "xml" only to its own, and only the default namespace can be undeclared.
constexpr bool CanBindNamespace(StringView prefix, StringView uri) noexcept {
    if (prefix == u"xmlns" || uri == kXmlnsNamespaceUri || (prefix == u"xml") != (uri == kXmlNamespaceUri))
        return false;
    return !uri.empty() || prefix.empty();
}

struct XmlName {
    StringView qualifiedName;
    StringView uri;  ///< Empty for no namespace. Unlike the other texts of an event, it lasts as long as the parse.
    UINT uriId = 0;  ///< A small number that is the same for equal URIs of one document.
    /// When not zero, a small number that only this qualified name has during the parse, so that a handler can know an
    /// element's name again without comparing texts. Zero says nothing.
    UINT nameId = 0;

    /// The prefix is empty when there is none.
    StringView Prefix() const noexcept { return qualifiedName.substr(0, std::max<std::size_t>(LocalStart(), 1) - 1); }
    StringView LocalName() const noexcept { return qualifiedName.substr(LocalStart()); }

private:
    std::size_t LocalStart() const noexcept { return qualifiedName.find(u':') + 1; }
};

struct XmlAttribute {
    XmlName name;
    StringView value;

    /// For a namespace declaration, the prefix that it binds: empty for the default namespace.
    std::optional<StringView> DeclaredPrefix() const noexcept {
        // As views, the names are not measured for every attribute of every tag.
        constexpr StringView kXmlns = u"xmlns";
        constexpr StringView kXmlnsPrefix = u"xmlns:";
        if (name.qualifiedName == kXmlns) return StringView();
        return name.qualifiedName.starts_with(kXmlnsPrefix) ? std::optional(name.LocalName()) : std::nullopt;
    }
};

/// A failure code, or an exception, ends the parse and becomes its answer.
class XmlHandler {
public:
    /// Both surround the element that has the declaration. The last to start is the first to end.
    virtual HRESULT StartPrefixMapping(StringView /*prefix*/, StringView /*uri*/) { return S_OK; }
    virtual HRESULT EndPrefixMapping(StringView /*prefix*/) { return S_OK; }

    /// The attributes are in document order, the declarations among them.
    virtual HRESULT StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) = 0;
    virtual HRESULT EndElement(const XmlName& name) = 0;

    /// One run of text may come in several pieces.
    virtual HRESULT Characters(StringView text) = 0;
    virtual HRESULT CData(StringView text) { return Characters(text); }
    virtual HRESULT Comment(StringView /*text*/) { return S_OK; }
    virtual HRESULT ProcessingInstruction(StringView /*target*/, StringView /*data*/) { return S_OK; }

protected:
    ~XmlHandler() = default;
};

/// Why a document is ill-formed, and where. Lines and columns count from 1.
struct XmlError {
    String reason;  ///< Empty when the document is not at fault.
    ULONGLONG line = 0;
    ULONGLONG column = 0;
};

struct XmlParseOptions {
    /// The bytes are UTF-8 whatever they declare. Single bytes that declare UTF-16 are always taken to be: they have
    /// been converted on their way here.
    bool isUtf8 = false;
    std::size_t deepestNesting = SIZE_MAX;
};

/// Parses a document in memory. A DOCTYPE is refused, so nothing else is opened and no entity is expanded.
/// Answers S_OK, the handler's failure, E_OUTOFMEMORY or `kIllFormedXml`.
VEMO_PLATFORM_SERVICE HRESULT ParseXml(std::string_view bytes, XmlHandler& handler, XmlError* error = nullptr,
                                       XmlParseOptions options = {}) noexcept;

/// Parses a file one piece of markup at a time. The document may have an internal DTD, whose entities are expanded
/// within bounds; an external entity must be a plain file of the document's own folder.
class XmlFileScan {
public:
    /// Null when the file cannot be opened. No event is delivered yet.
    VEMO_PLATFORM_SERVICE static std::unique_ptr<XmlFileScan> Open(StringView path, XmlHandler& handler);
    virtual ~XmlFileScan() = default;

    /// Delivers the prolog, and from then on a tag or a run of text; both events of "<a/>" come in one step.
    /// S_FALSE at the end. After a failure, which is as for `ParseXml`, it must not be called again.
    virtual HRESULT Step() noexcept = 0;
    virtual const XmlError& Error() const noexcept = 0;
};

}  // namespace vemo
