#include "transport/http/answer_body.h"

#include <fcntl.h>

#include "hubkit/file_system.h"
#include "hubkit/stream_io.h"

namespace vemo {
namespace {

using http::Failure;

/// How much memory a server's claim alone may take.
constexpr ULONGLONG kLargestReservation = 4 << 20;
constexpr ULONGLONG kWriteBackBlock = 8 << 20;

}  // namespace

Failure AnswerBody::Begin(LONG status, ULONGLONG length) {
    if (!m_isWanted(status)) return Failure::None;
    if (m_path.empty()) {
        m_claimedLength = length;
        return SUCCEEDED(CreateInstanceAs(m_memory, CLSID_MemoryBlobStream)) ? Failure::None : Failure::Memory;
    }
    if (const auto existing = GetFileStat(m_path); existing && !existing->isRegular && !existing->isDirectory)
        return m_file.Open(m_path, File::Mode::Create) ? Failure::None : Failure::Sink;
    return m_replacing.emplace(m_path).Create(m_file) ? Failure::None : Failure::Sink;
}

Failure AnswerBody::Write(std::string_view bytes) {
    if (m_memory) {
        if (const ULONGLONG claimed = std::exchange(m_claimedLength, 0))
            m_memory->Reserve(static_cast<ULONG>(std::min(claimed, kLargestReservation)));
        const HRESULT result = HkStreamWrite(*m_memory, bytes.data(), static_cast<ULONG>(bytes.size()));
        return SUCCEEDED(result) ? Failure::None : Failure::Memory;
    }
    if (!m_file.IsOpen()) return Failure::None;
    if (!m_file.WriteAll(bytes)) return Failure::Sink;
    m_written += bytes.size();
    if (m_replacing && m_written - m_writtenBack >= kWriteBackBlock) WriteBack();
    return Failure::None;
}

// The file is made durable before it takes the target's name. Left to the end, that would wait for the whole body;
// here the disk writes while the network delivers, and the wait for the block before keeps the backlog at one block.
void AnswerBody::WriteBack() noexcept {
    const int descriptor = m_file.Descriptor();
    const auto range = [&](ULONGLONG from, ULONGLONG to, unsigned flags) {
        sync_file_range(descriptor, static_cast<off_t>(from), static_cast<off_t>(to - from), flags);
    };
    range(m_waitedFor, m_writtenBack, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    range(m_writtenBack, m_written, SYNC_FILE_RANGE_WRITE);
    m_waitedFor = std::exchange(m_writtenBack, m_written);
}

Failure AnswerBody::End() {
    if (m_memory) Rewind(*m_memory);
    if (m_replacing) {
        m_complete = m_replacing->Commit(m_file);
    } else {
        m_complete = !m_file.IsOpen() || m_file.Close();
    }
    return m_complete ? Failure::None : Failure::Sink;
}

}  // namespace vemo
