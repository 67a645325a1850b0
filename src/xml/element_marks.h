// The attributes by which an element tells its type, that it is nil, and which object it is or refers to.
#pragma once

#include <optional>

#include "hubkit/xml_vocabulary.h"
#include "vemo/xml.h"

namespace vemo {

struct ElementMarks {
    /// Takes note of an attribute. The prefix of the type is left for the reader to resolve.
    void Note(StringView namespaceURI, StringView localName, StringView value);

    /// Whether there is an `xsi:type` whose prefix is bound.
    bool HasType() const noexcept { return typeNamespace.has_value(); }

    /// The variant type of the element's value: VT_NULL for a nil one that has no type, VT_BSTR for any other without
    /// a type, and nothing when the type is not one of XML Schema's that we know.
    std::optional<VARTYPE> ValueType() const noexcept;

    std::optional<String> typePrefix;
    std::optional<String> typeNamespace;
    String typeName;
    bool isNil = false;
    LONG id = 0;  ///< The number in "ID7"; 0 when there is none.
    LONG href = 0;
};

/// The marks of a reader's current element.
HRESULT ReadElementMarks(IXMLReader& reader, ElementMarks& marks) noexcept;

}  // namespace vemo
