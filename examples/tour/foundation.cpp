#include "tour.h"
#include "vemo/streams.h"

namespace tour {
namespace {

void ShowFoundation() {
    // A UID finds a class by its programmatic identifier.
    const auto uid = Create<IUID>(CLSID_UID);
    Check(uid->put_Value(Variant(u"vemoSystem.MemoryBlobStream")));
    Variant text;
    Check(uid->get_Value(&text));
    Show("MemoryBlobStream is", View(text.bstrVal));

    // An object stream stores an object once, however often it is saved.
    const auto memory = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    const auto objects = Create<IObjectStream>(CLSID_ObjectStream);
    Check(objects->putref_Stream(memory.get()));
    Check(objects->SaveObject(uid.get()));
    Check(objects->SaveObject(uid.get()));

    Check(objects->Seek(0, STREAM_SEEK_SET, nullptr));
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    Check(objects->LoadObject(IUnknown::kIID, nullptr, first.put()));
    Check(objects->LoadObject(IUnknown::kIID, nullptr, second.put()));
    Show("saved twice, loaded as", first == second ? "one object" : "two objects");
}

const Chapter kChapter{1, "Objects", ShowFoundation};

}  // namespace
}  // namespace tour
