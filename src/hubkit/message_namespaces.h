// The namespace of a SOAP message as the version of what it carries.
#pragma once

#include "vemo/messages.h"
#include "vemo/xml.h"

namespace vemo::XmlNamespaceUtil {

/// Makes the response speak the version of the request.
HRESULT AssignRequestNamespaceToResponse(ISystemMessage* request, ISystemMessage* response) noexcept;

/// Gives the stream the document version of the message's namespace, which is the current one for a foreign namespace.
/// A stream that carries no version is left alone.
HRESULT SetStreamVersionWithMsgNamespace(ISystemMessage* message, IStream* stream) noexcept;

}  // namespace vemo::XmlNamespaceUtil
