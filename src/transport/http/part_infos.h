#pragma once

#include "transport/http/request_body.h"

namespace vemo {

class PropertyReader;

/// The multipart/form-data body (RFC 7578) of a list of property sets. docs/formats.md names their properties.
class PartInfos {
public:
    explicit PartInfos(IPropertySetArray& parts);

    /// Whether there are parts, and each has a name and exactly one source that can be read.
    bool PartsAreValid() const noexcept { return m_valid; }
    std::string ContentTypeLine() const { return "Content-Type: multipart/form-data; boundary=" + m_boundary; }
    RequestBody& Body() noexcept { return m_body; }

private:
    bool AddPart(const PropertyReader& part);

    std::string m_boundary;
    RequestBody m_body;
    bool m_valid = false;
};

}  // namespace vemo
