#pragma once

#include "hubkit/hash.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

/// The objects that a serializer has written or read. It is never emptied, so that a document can refer to an object
/// of an earlier one. Objects are known by the pointer that a member holds, not by their identity: hosts share an
/// object by passing the same pointer, and have always got a second copy for another interface of it.
struct XMLObjectDictionary {
    struct Written {
        ComPtr<IUnknown> object;
        ULONG id;
        String typeName;
    };

    bool useReferences = false;
    ULONG lastId = 0;
    Hash<IUnknown*, Written> written;
    Hash<LONG, ComPtr<IUnknown>> read;

    /// Without references, meeting one of these again is a cycle that would have no end.
    Hash<IUnknown*, bool> beingWritten;
};

}  // namespace vemo
