/*
 * Wraps a POSIX descriptor and translates `errno` into the error numbers of FileError. A
 * descriptor of -1 means closed, and a system call on it fails with EBADF, which is reported as
 * NotOpened. Failures pass through Fail, which has to run before anything else can change `errno`.
 * A later success does not clear the stored error, so it means something only right after a
 * failure.
 */
#include "platform/system/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/system/seams.h"

namespace vemo {
namespace {

int OpenFlags(File::Mode mode) noexcept {
    switch (mode) {
        case File::Mode::ReadWrite: return O_RDWR;
        case File::Mode::Create: return O_RDWR | O_CREAT | O_TRUNC;
        case File::Mode::OpenOrCreate: return O_RDWR | O_CREAT;
        case File::Mode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
        case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
        // When the last part of the path is a link, O_NOFOLLOW fails with ELOOP, which ErrorOf
        // does not list, so Open reports CannotMake. Links among the folders before it are still
        // followed.
        case File::Mode::AppendPrivate: return O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW;
        default: return O_RDONLY;
    }
}

// Counts only when the file is created, and the process's umask narrows it; an existing file keeps
// its permissions.
mode_t Permissions(File::Mode mode) noexcept { return mode == File::Mode::AppendPrivate ? S_IRUSR | S_IWUSR : 0666; }

// `otherwise` covers the numbers not listed: EIO becomes Read after a failed read and Write after
// a failed write.
FileError ErrorOf(int number, FileError otherwise) noexcept {
    switch (number) {
        case ENOENT: return FileError::NotFound;
        case ENOTDIR: return FileError::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return FileError::AccessDenied;
        case EBADF: return FileError::NotOpened;
        case ESPIPE: return FileError::Seek;
        case ENOSPC:
        case EDQUOT: return FileError::DiskFull;
        case EEXIST: return FileError::Exists;
        default: return otherwise;
    }
}

}  // namespace

// The members' defaults are set first, so the Close in the assignment finds nothing to close.
File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    Close();
    // The other file is left closed, so its destructor cannot close the descriptor a second time.
    m_descriptor = std::exchange(other.m_descriptor, -1);
    m_error = other.m_error;
    return *this;
}

bool File::Fail(FileError otherwise) noexcept {
    m_error = ErrorOf(errno, otherwise);
    return false;
}

bool File::Open(StringView path, Mode mode) {
    Close();
    const int flags = OpenFlags(mode);
    // Stands in for the error of a path with a zero unit, which never reaches the system: c_str()
    // would end at the zero and name another file.
    errno = ENOENT;
    if (path.find(u'\0') == StringView::npos)
        m_descriptor = ::open(ToUtf8(path).c_str(), flags | O_CLOEXEC, Permissions(mode));
    // The system opens a folder for reading without complaint, so it is caught here. `errno` is
    // set after Close, which could overwrite it.
    if (struct stat status{}; IsOpen() && ::fstat(m_descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        Close();
        errno = EISDIR;
    }
    if (IsOpen()) return true;

    Fail(flags & O_CREAT ? FileError::CannotMake : FileError::Read);
    // A mode that creates files can only miss a folder on the way: making "/a/b.txt" without "/a"
    // gives PathNotFound.
    if (m_error == FileError::NotFound && (flags & O_CREAT)) m_error = FileError::PathNotFound;
    return false;
}

bool File::Close() noexcept {
    // The descriptor is forgotten before the result is known and close is not repeated, because
    // the number may already belong to another file.
    return !IsOpen() || ::close(std::exchange(m_descriptor, -1)) == 0 || Fail(FileError::Write);
}

std::optional<std::size_t> File::Read(void* bytes, std::size_t size) noexcept {
    std::size_t done = 0;
    // One call may deliver less than was asked, as from a pipe: 10 bytes can come as 4 and then 6.
    // An interrupted call is repeated, and only 0 means the end.
    while (done < size) {
        const ssize_t read = ::read(m_descriptor, static_cast<char*>(bytes) + done, size - done);
        if (read == 0) break;
        if (read > 0) {
            done += static_cast<std::size_t>(read);
        } else if (errno != EINTR) {
            Fail(FileError::Read);
            // Bytes that arrived before the error are not reported, though the file's position has
            // moved past them.
            return std::nullopt;
        }
    }
    return done;
}

std::size_t File::Write(const void* bytes, std::size_t size) noexcept {
    const std::size_t written = WriteToDescriptor(m_descriptor, bytes, size);
    if (written < size) Fail(FileError::Write);
    return written;
}

std::optional<ULONGLONG> File::GetLength() noexcept {
    struct stat status {};
    if (::fstat(m_descriptor, &status) == 0) return status.st_size;
    Fail(FileError::Read);
    return std::nullopt;
}

bool File::SetLength(ULONGLONG length) noexcept {
    // Growing the file fills it with zeros; the position does not move.
    return ::ftruncate(m_descriptor, static_cast<off_t>(length)) == 0 || Fail(FileError::Write);
}

std::optional<ULONGLONG> File::Seek(LONGLONG move, DWORD origin) noexcept {
    const int whence = origin == STREAM_SEEK_CUR ? SEEK_CUR : origin == STREAM_SEEK_END ? SEEK_END : SEEK_SET;
    // A position past the end is valid, and the file grows only with the next write there. One
    // before the start fails.
    if (const off_t position = ::lseek(m_descriptor, move, whence); position >= 0) return position;
    Fail(FileError::Seek);
    return std::nullopt;
}

bool File::Flush() noexcept {
    // EINVAL comes from a pipe or a device, which has nothing to wait for.
    return ::fsync(m_descriptor) == 0 || errno == EINVAL || Fail(FileError::Write);
}

}  // namespace vemo
