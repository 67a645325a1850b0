#include "transport/http/answer_body.h"

#include <unistd.h>

#include "hubkit/file_system.h"
#include "hubkit/stream_io.h"

namespace vemo {
namespace {

using http::Failure;

/// How much memory a server's claim alone may take.
constexpr ULONGLONG kLargestReservation = 4 << 20;

}  // namespace

AnswerBody::~AnswerBody() {
    if (!m_complete && !m_createdFile.empty()) unlink(m_createdFile.c_str());
}

Failure AnswerBody::Begin(LONG status, ULONGLONG length) {
    if (!m_isWanted(status)) return Failure::None;
    if (m_path.empty()) {
        m_claimedLength = length;
        return SUCCEEDED(CreateInstanceAs(m_memory, CLSID_MemoryBlobStream)) ? Failure::None : Failure::Memory;
    }
    const auto existing = GetFileStat(m_path);
    std::string removable = !existing || existing->isRegular ? ToUtf8(m_path) : std::string();
    if (!m_file.Open(m_path, File::Mode::Create)) return Failure::Sink;
    m_createdFile = std::move(removable);
    return Failure::None;
}

Failure AnswerBody::Write(std::string_view bytes) {
    if (m_memory) {
        if (const ULONGLONG claimed = std::exchange(m_claimedLength, 0))
            m_memory->Reserve(static_cast<ULONG>(std::min(claimed, kLargestReservation)));
        const HRESULT result = HkStreamWrite(*m_memory, bytes.data(), static_cast<ULONG>(bytes.size()));
        return SUCCEEDED(result) ? Failure::None : Failure::Memory;
    }
    return !m_file.IsOpen() || m_file.WriteAll(bytes) ? Failure::None : Failure::Sink;
}

Failure AnswerBody::End() {
    if (m_memory) Rewind(*m_memory);
    m_complete = !m_file.IsOpen() || m_file.Close();
    return m_complete ? Failure::None : Failure::Sink;
}

}  // namespace vemo
