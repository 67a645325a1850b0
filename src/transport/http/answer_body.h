#pragma once

#include <optional>

#include "hubkit/replacing_file.h"
#include "platform/http/http.h"
#include "vemo/transport.h"

namespace vemo {

/// Receives the body of one answer, in a memory stream or in a file. A body that does not come in full leaves neither:
/// a file is written beside its target under another name, and takes the target's name only when it is whole.
class AnswerBody final : public http::BodySink {
public:
    using StatusTest = bool (*)(LONG status) noexcept;

    /// An empty path means memory. The body of a status that is not wanted is dropped.
    AnswerBody(StringView path, StatusTest isWanted) : m_path(path), m_isWanted(isWanted) {}

    http::Failure Begin(LONG status, ULONGLONG length) override;
    http::Failure Write(std::string_view bytes) override;
    http::Failure End() override;

    /// At its start. Null unless a wanted body has come in full, and to memory.
    ComPtr<IStream> Stream() const noexcept { return m_complete ? m_memory : nullptr; }

private:
    /// Has the disk take what has come so far, so that little is left to wait for once the body is whole.
    void WriteBack() noexcept;

    const String m_path;
    const StatusTest m_isWanted;
    ComPtr<IMemoryBlobStream2> m_memory;
    ULONGLONG m_claimedLength = 0;
    File m_file;
    /// Unless the target is a device or a pipe, which is written as it is.
    std::optional<ReplacingFile> m_replacing;
    ULONGLONG m_written = 0;
    ULONGLONG m_writtenBack = 0;  ///< What the disk has been asked to take.
    ULONGLONG m_waitedFor = 0;    ///< What it has taken.
    bool m_complete = false;
};

}  // namespace vemo
