#include "hubkit/message_namespaces.h"

#include "hubkit/document_versions.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

HRESULT XmlNamespaceUtil::AssignRequestNamespaceToResponse(ISystemMessage* request, ISystemMessage* response) noexcept {
    if (!request || !response) return E_POINTER;
    BString uri;
    RETURN_IF_FAILED(request->get_NamespaceURI(uri.put()));
    return response->put_NamespaceURI(uri);
}

HRESULT XmlNamespaceUtil::SetStreamVersionWithMsgNamespace(ISystemMessage* message, IStream* stream) noexcept {
    if (!message || !stream) return E_POINTER;
    BString uri;
    RETURN_IF_FAILED(message->get_NamespaceURI(uri.put()));
    const auto versioned = Query<IDocumentVersion>(stream);
    return versioned ? versioned->put_DocumentVersion(MapNamespaceToVersion(uri.view())) : S_OK;
}

}  // namespace vemo
