// A whole file that takes the place of another only when it is complete.
#pragma once

#include "platform/system/file.h"

namespace vemo {

/// Writes a file beside its target under a temporary name and renames it over the target when complete, so that the
/// target holds either its old content or all of the new one, even when the disk fills or the process dies. What is
/// not committed is removed when this goes.
class ReplacingFile {
public:
    /// A target that is a link keeps being one: what it names is replaced.
    explicit ReplacingFile(StringView target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() { Discard(); }

    /// Opens `file` as the new, empty temporary file, with the permissions of the target where it exists. A target
    /// that cannot be written fails here, with the reason in `file`; a device or a pipe is written in place.
    bool Create(File& file);

    /// Makes sure the disk has what `file` holds, closes it and puts it in the target's place.
    bool Commit(File& file);

    /// Removes the temporary file, if any; the target is left as it was.
    void Discard() noexcept;

    const String& Target() const noexcept { return m_target; }

private:
    String m_target;
    std::string m_temporary;  ///< Empty when there is nothing to remove.
    bool m_inPlace = false;
};

}  // namespace vemo
