// An open file.
#pragma once

#include <optional>

#include "platform/service.h"
#include "platform/text/text.h"
#include "vemo/platform/stream.h"

namespace vemo {

/// Why a file operation failed, in the numbers that hosts know from Windows.
enum class FileError : DWORD {
    None = 0,
    NotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    NotOpened = 6,
    Seek = 25,
    DiskFull = 39,
    Exists = 80,
    CannotMake = 82,
    Write = 0xFFFFFFFD,
    Read = 0xFFFFFFFE,
};

/// Unbuffered; every write goes through the platform's seam. An operation that fails leaves its reason in `Error`.
class VEMO_PLATFORM_SERVICE File {
public:
    enum class Mode {
        Read,           ///< An existing file.
        ReadWrite,      ///< An existing file.
        Create,         ///< A new or emptied file, for reading and writing.
        OpenOrCreate,   ///< A new or existing file, for reading and writing.
        CreateNew,      ///< A file that does not exist yet, not even as a link.
        Append,         ///< A new or existing file, written at its end.
        AppendPrivate,  ///< As `Append`, but not through a link, and a new file is its owner's alone.
    };

    File() noexcept = default;
    /// Owns a descriptor that the system opened otherwise, such as a temporary file.
    explicit File(int descriptor) noexcept : m_descriptor(descriptor) {}
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File() { Close(); }

    /// A folder, and a path with a zero unit in it, cannot be opened.
    bool Open(StringView path, Mode mode);
    /// False when the system reports that earlier writes were lost.
    bool Close() noexcept;
    bool IsOpen() const noexcept { return m_descriptor >= 0; }

    /// The bytes read, which are fewer than `size` only at the end of the file.
    std::optional<std::size_t> Read(void* bytes, std::size_t size) noexcept;
    /// The bytes written; anything less than `size` is a failure.
    std::size_t Write(const void* bytes, std::size_t size) noexcept;
    bool WriteAll(std::string_view bytes) noexcept { return Write(bytes.data(), bytes.size()) == bytes.size(); }

    std::optional<ULONGLONG> GetLength() noexcept;
    bool SetLength(ULONGLONG length) noexcept;

    /// The new position. An origin that is none of the three counts from the start.
    std::optional<ULONGLONG> Seek(LONGLONG move, DWORD origin = STREAM_SEEK_SET) noexcept;

    /// Waits until the disk has what was written.
    bool Flush() noexcept;

    /// For the system calls that this class does not offer. It stays the file's.
    int Descriptor() const noexcept { return m_descriptor; }

    FileError Error() const noexcept { return m_error; }

private:
    /// Notes the reason that `errno` gives, or `otherwise`. Answers false.
    bool Fail(FileError otherwise) noexcept;

    int m_descriptor = -1;
    FileError m_error = FileError::None;
};

}  // namespace vemo
