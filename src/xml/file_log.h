#pragma once

#include <mutex>

#include "module/component.h"
#include "platform/system/file.h"
#include "vemo/xml.h"

namespace vemo {

/// Appends each message as one element to NAME.dat, which NAME.xml includes as an entity. A message reaches the file
/// in one write, and what a full disk took of one is cut off again, so the pair is a well-formed document at any time.
class XMLFileLog final : public Component<XMLFileLog, ILog2, IXMLFileLog> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLFileLog, u"XMLFileLog"};

    XMLFileLog() noexcept;

    HRESULT Init(LONG limitInMegabytes, LONG level, BSTR folder, BSTR name) noexcept override;
    HRESULT IsLogging(LONG level, VARIANT_BOOL* isLogging) noexcept override {
        return CopyOut(level <= m_level, isLogging);
    }
    HRESULT AddMessage(LONG level, LONG code, BSTR message) noexcept override {
        // An elapsed time of 0, written as such: the tools that read our logs expect it on every message.
        return AddMessageEx(level, nullptr, code, 0, message);
    }
    HRESULT AddMessageEx(LONG level, BSTR method, LONG code, double elapsed, BSTR message) noexcept override;

private:
    static constexpr LONG kNormalLevel = 3;

    /// A failure keeps the earlier files.
    HRESULT OpenLogFiles(String basePath, bool emptied);
    HRESULT WriteLogEntry(IXMLAttributes& attributes, StringView message);

    const LONG m_process;
    const LONG m_thread;  ///< The one that made the log: hosts group a log's lines by the thread that owns it.
    std::atomic<LONG> m_level = kNormalLevel;

    std::mutex m_mutex;
    LONGLONG m_sizeLimit = 0;
    String m_basePath;
    File m_data;
};

}  // namespace vemo
