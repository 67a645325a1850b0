#pragma once

#include <variant>

#include "platform/http/http.h"
#include "platform/system/file.h"
#include "vemo/transport.h"

namespace vemo {

/// A body made of texts, ranges of files and streams. Their bytes are read only while they are sent.
class RequestBody final : public http::BodySource {
public:
    void AddText(std::string bytes);
    /// The whole stream, wherever it stands. False when its size cannot be found.
    bool AddStream(IStream& stream);
    /// False unless the path names a file that holds the range. Without a count, the range runs to the end.
    bool AddFile(StringView path, ULONGLONG offset, std::optional<ULONGLONG> count);

    ULONGLONG Size() const noexcept override { return m_size; }
    bool Rewind() override;
    /// Fails when a piece ends before the size that was announced.
    std::optional<std::size_t> Read(std::span<char> buffer) override;

private:
    struct FileRange {
        String path;
        ULONGLONG offset;
    };
    struct Piece {
        std::variant<std::string, ComPtr<IStream>, FileRange> source;
        ULONGLONG size;
    };

    void Add(Piece piece);
    std::size_t ReadFrom(const std::string& text, std::span<char> buffer) const;
    std::size_t ReadFrom(const ComPtr<IStream>& stream, std::span<char> buffer) const;
    std::size_t ReadFrom(const FileRange& range, std::span<char> buffer);

    std::vector<Piece> m_pieces;
    ULONGLONG m_size = 0;
    std::size_t m_current = 0;
    ULONGLONG m_position = 0;  ///< Within the current piece.
    File m_file;
};

}  // namespace vemo
