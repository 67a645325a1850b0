#pragma once

#include "platform/system/file.h"

namespace vemo {

/// The text file in which an object stream lists the objects that pass. Until it is opened, every call does nothing.
class ObjectTrace {
public:
    /// A failure keeps the earlier file.
    HRESULT Open(StringView path);

    HRESULT NoteMissing() { return m_file.IsOpen() ? WriteLine(u"nullCLSID") : S_OK; }
    HRESULT NoteReference(LONG number);

    /// Both fail for a class that has no programmatic identifier.
    HRESULT NoteSaved(REFCLSID clsid);
    HRESULT NoteLoaded(REFCLSID clsid, LONG number);

private:
    HRESULT WriteLine(StringView line);

    File m_file;
};

}  // namespace vemo
