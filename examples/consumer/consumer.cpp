// Takes a property set through XML, which needs the installation's class registry, and calls a script engine module.
#include <vemo/collections.h>
#include <vemo/platform/com_ptr.h>
#include <vemo/platform/variant.h>
#include <vemo/scripting.h>
#include <vemo/xml.h>

#include <cstdio>

int main() {
    using namespace vemo;
    const auto layer = CreateInstanceAs<IPropertySet>(CLSID_PropertySet);
    const auto serializer = CreateInstanceAs<IXMLSerializer>(CLSID_XMLSerializer);
    const auto script = CreateInstanceAs<IVEMOScriptEngine>(CLSID_VEMOScriptEngine);
    BString xml;
    ComPtr<IUnknown> copy;
    Variant scale;
    const bool works = layer && serializer && script && SUCCEEDED(layer->SetProperty(u"Scale"_bstr, Variant(25'000))) &&
                       SUCCEEDED(serializer->SaveToString(layer.get(), nullptr, nullptr, xml.put())) &&
                       SUCCEEDED(serializer->LoadFromString(xml, nullptr, nullptr, copy.put())) &&
                       SUCCEEDED(Query<IPropertySet>(copy)->GetProperty(u"scale"_bstr, scale.put())) &&
                       SUCCEEDED(script->put_Language(u"VBScript"_bstr));
    if (!works) return 1;
    std::printf("The installation works: 1:%d\n", scale.lVal);
}
