#include "transport/http/request_body.h"

#include "hubkit/file_system.h"
#include "hubkit/stream_io.h"

namespace vemo {

void RequestBody::Add(Piece piece) {
    if (piece.size > 0) m_size += m_pieces.emplace_back(std::move(piece)).size;
}

void RequestBody::AddText(std::string bytes) {
    const std::size_t size = bytes.size();
    Add({std::move(bytes), size});
}

bool RequestBody::AddStream(IStream& stream) {
    if (ULONGLONG size = 0; SUCCEEDED(stream.Seek(0, STREAM_SEEK_END, &size))) {
        Add({ComPtr(&stream), size});
        return true;
    }
    // A stream that does not know its end has to be read to find it.
    std::string bytes;
    if (FAILED(vemo::Rewind(stream)) || FAILED(ReadToEnd(stream, bytes))) return false;
    AddText(std::move(bytes));
    return true;
}

bool RequestBody::AddFile(StringView path, ULONGLONG offset, std::optional<ULONGLONG> count) {
    const auto file = GetFileStat(path);
    if (!file || !file->isRegular || offset > file->size || count > file->size - offset) return false;
    Add({FileRange{String(path), offset}, count.value_or(file->size - offset)});
    return true;
}

bool RequestBody::Rewind() {
    m_current = m_position = 0;
    return true;
}

std::optional<std::size_t> RequestBody::Read(std::span<char> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size() && m_current < m_pieces.size()) {
        const Piece& piece = m_pieces[m_current];
        const auto room = buffer.subspan(filled, std::min<ULONGLONG>(buffer.size() - filled, piece.size - m_position));
        const std::size_t count = std::visit([&](const auto& source) { return ReadFrom(source, room); }, piece.source);
        if (count == 0) return std::nullopt;
        filled += count;
        m_position += count;
        if (m_position == piece.size) {
            ++m_current;
            m_position = 0;
        }
    }
    return filled;
}

std::size_t RequestBody::ReadFrom(const std::string& text, std::span<char> buffer) const {
    return text.copy(buffer.data(), buffer.size(), m_position);
}

std::size_t RequestBody::ReadFrom(const ComPtr<IStream>& stream, std::span<char> buffer) const {
    if (m_position == 0 && FAILED(vemo::Rewind(*stream))) return 0;
    ULONG count = 0;
    return SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &count)) ? count : 0;
}

std::size_t RequestBody::ReadFrom(const FileRange& range, std::span<char> buffer) {
    if (m_position == 0) {
        m_file.Close();
        if (!m_file.Open(range.path, File::Mode::Read) || !m_file.Seek(static_cast<LONGLONG>(range.offset))) return 0;
    }
    return m_file.Read(buffer.data(), buffer.size()).value_or(0);
}

}  // namespace vemo
