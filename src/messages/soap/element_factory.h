// The body of a SOAP message as a tree.
#pragma once

#include <boost/unordered/unordered_flat_set.hpp>
#include <memory_resource>
#include <vector>

#include "platform/text/recent_texts.h"
#include "vemo/collections.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

/// Each text is null when absent. It is a constant or belongs to the factory, and serves as an in-argument.
struct ElementNode {
    explicit ElementNode(std::pmr::memory_resource* memory) noexcept : children(memory) {}

    BSTR localName = nullptr;
    BSTR namespaceUri = nullptr;
    BSTR typeName = nullptr;
    BSTR typeNamespace = nullptr;
    BSTR text = nullptr;  ///< The character data after the last child.
    std::pmr::vector<ElementNode*> children;
    bool isNil = false;
};

/// Owns one tree. Elements and texts lie in an arena that is freed as a whole, so depth costs no recursion.
class ElementFactory {
public:
    explicit ElementFactory(ComPtr<IPropertySet> properties = nullptr) : m_properties(std::move(properties)) {}

    /// The factory's copy of a text. Short ones, which names and most values are, are stored once.
    BSTR Intern(StringView text);
    /// As `Intern`, for a name of an element or a type, which the records of a message repeat.
    BSTR InternName(StringView name);
    /// Makes room for the short texts of a document of that many bytes, so that the table of them is not rebuilt as it
    /// grows: the records of an answer hold a new value about every hundred bytes.
    void ReserveFor(std::size_t documentBytes) { m_sharedTexts.reserve(documentBytes / kBytesPerSharedText); }

    /// An element that is nobody's child yet.
    ElementNode& CreateElement(StringView localName);

    /// The parent of the parameters. Its name is the message's business.
    ElementNode& CallElement() noexcept { return m_call; }

    /// The properties of the document, which all member lists of the tree share.
    ComPtr<IPropertySet>& Properties() noexcept { return m_properties; }

private:
    static constexpr std::size_t kLongestSharedText = 32;
    static constexpr std::size_t kBytesPerSharedText = 96;

    /// A multiplication for each unit of a short text costs less than a hash made for any length; the table mixes the
    /// result before it chooses a place.
    struct ShortTextHash {
        std::size_t operator()(StringView text) const noexcept {
            std::size_t hash = text.size();
            for (const char16_t unit : text) hash = (hash ^ unit) * 0x100000001B3;
            return hash;
        }
    };

    BSTR Copy(StringView text);

    std::pmr::monotonic_buffer_resource m_arena{std::pmr::new_delete_resource()};
    boost::unordered_flat_set<StringView, ShortTextHash> m_sharedTexts;
    RecentTexts<BSTR> m_recentNames;
    ElementNode m_call{&m_arena};
    ComPtr<IPropertySet> m_properties;
};

}  // namespace vemo
