/*
 * Shows that a cloned property set is independent of its source, then reduces a column of values
 * to a legend of distinct names.
 */
#include "vemo/collections.h"

#include "tour.h"

namespace tour {
namespace {

void ShowCollections() {
    // A clone of a property set shares nothing with it.
    const auto settings = Create<IPropertySet>(CLSID_PropertySet);
    Check(settings->SetProperty(u"Server"_bstr, Variant(u"maps.example.org")));
    ComPtr<IClone> clone;
    Check(Query<IClone>(settings)->Clone(clone.put()));
    // Removing the property from the original proves the point: the clone must still answer, here
    // under a name in different case.
    Check(settings->RemoveProperty(u"Server"_bstr));
    Variant server;
    Check(Query<IPropertySet>(clone)->GetProperty(u"SERVER"_bstr, &server));
    Show("a clone's SERVER", View(server.bstrVal));

    // The distinct values of a column, in order.
    const auto column = Create<IVariantVector>(CLSID_VariantVector);
    for (const char16_t* cover : {u"water", u"forest", u"agriculture", u"water", u"forest"}) {
        Check(column->Add(Variant(cover)));
    }
    Check(column->SortUnique());
    const auto labels = Create<IStringArray>(CLSID_StrArray);
    Variant cover;
    // There is no count to ask for first; the loop ends at the first index that does not give
    // S_OK. Five values go in and three labels come out.
    for (ULONGLONG i = 0; column->get_Element(i, cover.put()) == S_OK; ++i) Check(labels->Add(cover.bstrVal));
    BString legend;
    Check(Query<IStringArrayImpl>(labels)->Join(u", "_bstr, legend.put()));
    Show("distinct land covers", legend.view());
}

const Chapter kChapter{3, "Collections", ShowCollections};

}  // namespace
}  // namespace tour
