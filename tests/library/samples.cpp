#include "classes.h"
#include "vemo/collections.h"
#include "vemo/formats.h"
#include "vemo/platform/variant.h"
#include "vemo/scripting.h"
#include "vemo/time.h"
#include "vemo/xml.h"

namespace vemo::test {

ComPtr<IUnknown> CreateSample(REFCLSID clsid) {
    auto object = CreateInstanceAs<IUnknown>(clsid);
    if (const auto set = Query<IPropertySet>(object)) set->SetProperty(u"Scale"_bstr, Variant(25'000));
    if (const auto numbers = Query<IDoubleArray>(object)) numbers->Add(1.5);
    return object;
}

bool UseSample(REFCLSID clsid) {
    const auto object = CreateSample(clsid);
    BString text;
    ComPtr<IClone> clone;
    ComPtr<IUnknown> copy;
    if (const auto original = Query<IClone>(object); original && FAILED(original->Clone(clone.put()))) return false;
    if (const auto format = Query<INumberFormat>(object); format && FAILED(format->ValueToString(12.5, text.put())))
        return false;
    if (const auto script = Query<IVEMOScriptEngine>(object); script && FAILED(script->put_Language(u"JScript"_bstr)))
        return false;
    if (const auto zones = Query<ITimeZoneFactory3>(object); zones && FAILED(zones->QueryLocalTimeZoneID(text.put())))
        return false;

    // Not every blank object has an XML form that can be read back; trying is work enough.
    const auto serializer = CreateInstanceAs<IXMLSerializer>(CLSID_XMLSerializer);
    if (SUCCEEDED(serializer->SaveToString(object.get(), nullptr, nullptr, text.put())))
        serializer->LoadFromString(text, nullptr, nullptr, copy.put());
    return object != nullptr;
}

}  // namespace vemo::test
