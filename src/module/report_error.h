#pragma once

#include "hubkit/string_table.h"
#include "module/unknown.h"

namespace vemo {

/// Leaves a description as the calling thread's error information and answers `result`, whatever happens on the way:
/// `return ReportError(*this, E_FAIL, text, IBlobStream::kIID);`. `iid` is the interface whose method failed.
HRESULT ReportError(const UnknownErrorBase& object, HRESULT result, StringView description, REFIID iid) noexcept;

/// The same with a text of the string table. A missing entry leaves no error information.
HRESULT ReportError(const UnknownErrorBase& object, HRESULT result, StringId description, REFIID iid) noexcept;

}  // namespace vemo
