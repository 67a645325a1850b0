#pragma once

#include "platform/text/text.h"
#include "transport/trace/component_logger.h"
#include "vemo/transport.h"

namespace vemo {

/// One connection's lines in the component log. While it is off, nothing is computed.
class Trace {
public:
    bool IsEnabled() const noexcept { return m_loggingEnabled; }
    void Enable(bool on) noexcept { m_loggingEnabled = on; }

    void LogLine(std::string_view label) const {
        if (m_loggingEnabled) ComponentLogger::Write(label);
    }
    /// "label : value". The value is masked as a URL.
    void LogLine(std::string_view label, StringView value) const;
    void LogLine(std::string_view label, LONG value) const;
    /// "operation: event : url".
    void LogStep(std::string_view operation, std::string_view event, StringView url) const;
    /// Passes a result on, after a line when it is a failure.
    HRESULT LogFailure(HRESULT result, std::string_view operation, std::string_view event, StringView url) const {
        if (FAILED(result)) LogStep(operation, event, url);
        return result;
    }

    void LogHeaders(std::string_view label, StringView lines) const;
    void LogSecret(std::string_view label, StringView secret) const;
    void LogProperties(std::string_view label, IPropertySet& properties) const;
    void LogRequest(IHttpRequest& request, IPropertySet* options) const;

private:
    bool m_loggingEnabled = ComponentLogger::IsEnabled();
};

}  // namespace vemo
