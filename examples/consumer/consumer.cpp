// Takes a property set through XML, which needs the installation's class registry, calls a script engine module, and
// hands the library an object of its own.
#include <vemo/collections.h>
#include <vemo/platform/com_ptr.h>
#include <vemo/platform/implements.h>
#include <vemo/platform/variant.h>
#include <vemo/scripting.h>
#include <vemo/xml.h>

#include <cstdio>

namespace {

/// The host's own object, which the library holds and ends through the installation's count.
struct Note final : vemo::Implements<vemo::IPersist> {
    explicit Note(bool& ended) noexcept : m_ended(ended) {}
    ~Note() override { m_ended = true; }
    vemo::HRESULT GetClassID(vemo::CLSID*) noexcept override { return vemo::E_NOTIMPL; }
    bool& m_ended;
};

}  // namespace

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
    bool ended = false;
    if (auto holder = CreateInstanceAs<IPropertySet>(CLSID_PropertySet);
        !holder || FAILED(holder->SetProperty(u"Note"_bstr, Variant(Make<Note>(ended)->AsUnknown()))) || ended) {
        return 1;
    }
    if (!ended) return 1;
    std::printf("The installation works: 1:%d\n", scale.lVal);
}
