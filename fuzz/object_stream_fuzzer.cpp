// Loads any class from an object stream, and saves it again.
#include "fuzzing.h"
#include "vemo/collections.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo::fuzz {
namespace {

ComPtr<IObjectStream> ObjectStreamOn(std::string_view bytes = {}) {
    auto objects = Create<IObjectStream>(CLSID_ObjectStream);
    objects->putref_Stream(StreamOf(bytes).get());
    return objects;
}

template <class I>
void RemoveAll(IUnknown* object) {
    if (const auto collection = Query<I>(object)) collection->RemoveAll();
}

/// A stream may describe objects that hold each other. Counting cannot end those, so their owner takes them apart.
void BreakCycles(IArray& objects) {
    ComPtr<IUnknown> object;
    for (LONG i = 0; objects.get_Element(i, object.put()) == S_OK; ++i) {
        if (const auto set = Query<IPropertySetImpl>(object)) set->RemoveAllProperties();
        if (const auto wrapper = Query<IXMLPersistedObject>(object)) {
            wrapper->putref_Object(Create<IUnknown>(CLSID_UID).get());
        }
        if (const auto shortcut = Query<IShortcutName>(object)) shortcut->putref_TargetName(nullptr);
        RemoveAll<IVariantArray>(object.get());
        RemoveAll<IVariantVector>(object.get());
        RemoveAll<IPropertySetArray>(object.get());
    }
}

}  // namespace

void Try(std::string_view input) {
    const auto source = ObjectStreamOn(input);
    const auto recorder = Query<IObjectStreamRecorder>(source);
    const auto everyObject = Create<IUIDAdmin>(CLSID_UID);
    Expect(everyObject->SetGUID(&IUnknown::kIID, 0) == S_OK && recorder->StartRecording(everyObject.get()) == S_OK);

    // An object that failed to load is handed out too, and must be fit to be saved.
    ComPtr<IUnknown> object;
    source->LoadObject(IUnknown::kIID, nullptr, object.put());
    ObjectStreamOn()->SaveObject(object.get());

    ComPtr<IArray> loaded;
    Expect(recorder->get_RecordedObjects(loaded.put()) == S_OK);
    BreakCycles(*loaded);
}

}  // namespace vemo::fuzz
