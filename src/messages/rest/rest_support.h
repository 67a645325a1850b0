// Reading the JSON body of a REST answer. Every function reads the body from its start, and leaves it at its start.
#pragma once

#include "vemo/json.h"
#include "vemo/messages.h"

namespace vemo {
namespace RESTSupport {

/// A failure and null when the body is not JSON of that kind.
HRESULT ConvertToJsonObject(IStream* body, IJSONObject** object) noexcept;
HRESULT ConvertToJsonArray(IStream* body, IJSONArray** array) noexcept;

/// True for an object with an "error" object or with the "status" "error". Any other body, JSON or not, is false.
HRESULT IsRESTError(IStream* body, VARIANT_BOOL* isError) noexcept;

}  // namespace RESTSupport

/// Turns a server's error object into a text and a failure code; an object that is no error counts as status 500.
/// The result only tells whether the body is a JSON object.
HRESULT ParseRESTError(IStream* body, IErrorInfo** info, HRESULT* code) noexcept;

}  // namespace vemo
