/*
 * Puts one array into a property set under two names, saves the set as XML and loads it into a new
 * object. The comparison at the end is by object identity, so it tells one shared array from two
 * equal copies.
 */
#include "vemo/xml.h"

#include "tour.h"
#include "vemo/collections.h"

namespace tour {
namespace {

void ShowXml() {
    const auto depths = Create<IDoubleArray>(CLSID_DoubleArray);
    Check(depths->Add(12.5));
    const auto survey = Create<IPropertySet>(CLSID_PropertySet);
    Check(survey->SetProperty(u"planned"_bstr, Variant(depths.get())));
    Check(survey->SetProperty(u"measured"_bstr, Variant(depths.get())));

    // With references on, the array is written once and comes back as one object.
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    Check(Query<IXMLSerializerImpl>(serializer)->UseObjectReferences());
    BString xml;
    Check(serializer->SaveToString(survey.get(), nullptr, nullptr, xml.put()));
    // The last "<Value" in the text starts the second value. The cut just after its next '>' shows
    // the opening tag alone, without any content.
    const std::u16string_view second = xml.view().substr(xml.view().rfind(u"<Value"));
    Show("the second value is", second.substr(0, second.find(u'>') + 1));

    ComPtr<IUnknown> loaded;
    Check(serializer->LoadFromString(xml, nullptr, nullptr, loaded.put()));
    Variant planned;
    Variant measured;
    Check(Query<IPropertySet>(loaded)->GetProperty(u"planned"_bstr, &planned));
    Check(Query<IPropertySet>(loaded)->GetProperty(u"measured"_bstr, &measured));
    Show("both are read back as", IsSameObject(ObjectOf(planned), ObjectOf(measured)) ? "one array" : "two arrays");
}

const Chapter kChapter{5, "XML", ShowXml};

}  // namespace
}  // namespace tour
