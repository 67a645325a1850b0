// Values between the host and Duktape. Every function may raise a script error, so it must run in a protected call.
#pragma once

#include <duktape.h>

#include "engines/bridge/host_object.h"

namespace vemo::jscript {

/// Duktape keeps each UTF-16 unit as a UTF-8 sequence of its own.
std::string ToCesu8(StringView text);
void PushText(duk_context* context, StringView text);
String TextAt(duk_context* context, duk_idx_t index);

void PushValue(duk_context* context, const VARIANT& value);
Variant ValueAt(duk_context* context, duk_idx_t index);

/// A proxy whose properties are the object's members.
void PushHostObject(duk_context* context, IDispatch& object);

}  // namespace vemo::jscript
