/*
 * Writes a text line with class id, ProgID and server for the objects a stream saves or loads,
 * once `Open` has succeeded. Errors go back to the stream, so a class without a ProgID or a failed
 * write ends the traced save or load.
 */
#include "streams/object_trace.h"

#include "hubkit/format.h"
#include "module/class_names.h"
#include "platform/registry/reg_key.h"

namespace vemo {
namespace {

HRESULT Describe(REFCLSID clsid, String& description) {
    const RegKey key = RegKey::Open(HKEY_CLASSES_ROOT, ClassKeyPath(clsid));
    auto progId = key.Open(u"ProgID").ReadString(u"");
    if (!progId) progId = OwnProgId(clsid);
    if (!progId) return REGDB_E_CLASSNOTREG;
    // A missing server is no error and leaves the last column empty.
    const String server = key.Open(u"InprocServer32").ReadString(u"").value_or(u"");
    description = Format("{} \t--  {:<60}  \t--  {}", GuidText(clsid), *progId, server);
    return S_OK;
}

}  // namespace

HRESULT ObjectTrace::Open(StringView path) {
    File file;
    if (!file.Open(path, File::Mode::Create)) return E_FAIL;
    // Replaced only after a successful open, so a failure leaves the earlier trace running.
    m_file = std::move(file);
    return S_OK;
}

HRESULT ObjectTrace::WriteLine(StringView line) { return m_file.WriteAll(ToUtf8(line) + '\n') ? S_OK : E_FAIL; }

// Follows the class line from `NoteSaved`: object 0 met again gives its class, then an indented
// "Reference 0".
HRESULT ObjectTrace::NoteReference(LONG number) {
    return m_file.IsOpen() ? WriteLine(Format("\tReference {}", number)) : S_OK;
}

HRESULT ObjectTrace::NoteSaved(REFCLSID clsid) {
    if (!m_file.IsOpen()) return S_OK;
    String description;
    RETURN_IF_FAILED(Describe(clsid, description));
    return WriteLine(description);
}

HRESULT ObjectTrace::NoteLoaded(REFCLSID clsid, LONG number) {
    if (!m_file.IsOpen()) return S_OK;
    String description;
    RETURN_IF_FAILED(Describe(clsid, description));
    RETURN_IF_FAILED(WriteLine(description));
    return WriteLine(Format("{}\t- {}", number, description));
}

}  // namespace vemo
