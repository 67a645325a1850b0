// The HTTP error table: the failure code and the text for each status that has its own.
#pragma once

#include "hubkit/string_table.h"

namespace vemo {

struct HttpError {
    LONG status;  ///< An HTTP status or, below 100 and from 1000 on, the reason why no answer arrived.
    HRESULT result;
    StringId text;
};

/// Null when the table has no such row.
const HttpError* FindHttpErrorByStatus(LONG status) noexcept;
const HttpError* FindHttpErrorByResult(HRESULT result) noexcept;

}  // namespace vemo
