/*
 * Sorts the same nine densities into three classes by two methods and prints the edges of the
 * classes. Both methods are driven through one interface, so only the class identifier changes.
 */
#include "vemo/classify.h"

#include <span>
#include <sstream>

#include "tour.h"

namespace tour {
namespace {

template <class T>
Variant ArrayOf(VARTYPE type, std::initializer_list<T> elements) {
    // The elements are copied as raw memory, so T must have the layout that type names, such as
    // double for VT_R8 or LONG for VT_I4.
    Variant array(VT_ARRAY | type, SafeArrayCreateVector(type, 0, elements.size()));
    std::copy(elements.begin(), elements.end(), static_cast<T*>(array.parray->pvData));
    return array;
}

void ShowClassification() {
    const Variant densities = ArrayOf<double>(VT_R8, {4, 9, 15, 22, 60, 75, 90, 410, 520});
    const Variant districts = ArrayOf<LONG>(VT_I4, {12, 9, 7, 4, 3, 3, 2, 1, 1});
    for (REFCLSID clsid : {CLSID_NaturalBreaks, CLSID_Quantile}) {
        const auto method = Create<IClassifyGEN>(clsid);
        LONG classes = 3;
        Check(method->Classify(densities, districts, &classes));

        BString name;
        Variant breaks;
        Check(method->get_MethodName(name.put()));
        Check(method->get_ClassBreaks(&breaks));
        std::ostringstream text;
        // Classes are bounded on both sides, so 3 classes have 4 edges.
        for (double edge : std::span(static_cast<double*>(breaks.parray->pvData), classes + 1)) text << edge << ' ';
        Show(Utf8Text(name.view()), text.str());
    }
}

const Chapter kChapter{12, "Class breaks", ShowClassification};

}  // namespace
}  // namespace tour
