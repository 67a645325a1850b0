// The token that a tokenizer stands on, as the type that a caller asks for. Nothing here moves on; a failure leaves
// `value` as it was.
#pragma once

#include "json/reader/tokenizer.h"

namespace vemo::json {

HRESULT TokenAs(Tokenizer& tokens, BString& value);
HRESULT TokenAs(Tokenizer& tokens, LONG& value);
HRESULT TokenAs(Tokenizer& tokens, LONGLONG& value);
HRESULT TokenAs(Tokenizer& tokens, ULONGLONG& value);
HRESULT TokenAs(Tokenizer& tokens, double& value);
HRESULT TokenAs(Tokenizer& tokens, VARIANT_BOOL& value);
HRESULT TokenAsDate(Tokenizer& tokens, DATE& value);

}  // namespace vemo::json
