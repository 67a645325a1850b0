/*
 * Builds an object of the class a CLSID names, puts content into it, and then calls a few
 * operations on it. CreateSample first tries the classes that need a factory and otherwise creates
 * the object directly. It finds out what to fill by querying for one interface after another, so
 * an object that answers to several gets several fills. Some fills need samples of their own and
 * come back to CreateSample through Sample. UseSample starts from the finished object and returns
 * false when an operation that the object offers fails.
 */
#include "classes.h"
#include "vemo/collections.h"
#include "vemo/formats.h"
#include "vemo/platform/variant.h"
#include "vemo/scripting.h"
#include "vemo/time.h"
#include "vemo/xml.h"

namespace vemo::test {

namespace {

// The fraction is the time of day: .75 of a day is 18:00, so a conversion that drops it shows.
constexpr DATE kSampleDate = 45'000.75;

// Gives the sample by the interface that the caller needs; the object is filled as CreateSample
// fills it.
template <class I>
ComPtr<I> Sample(REFCLSID clsid) {
    return Query<I>(CreateSample(clsid));
}

/// The classes whose samples come from the zone factory; null for the others.
ComPtr<IUnknown> CreateFromCatalog(REFCLSID clsid) {
    // The factory is made only when one of the tests below matches, so that other classes do not
    // need it.
    const auto factory = [] { return CreateInstanceAs<ITimeZoneFactory>(CLSID_TimeZoneFactory); };
    ComPtr<ITimeReference> reference;
    ComPtr<ITimeZoneInfo> zone;
    ComPtr<ILocaleInfo> locale;
    if (clsid == CLSID_TimeReference) factory()->CreateTimeReference(u"Pacific Standard Time"_bstr, reference.put());
    if (clsid == CLSID_TimeZoneInfo) factory()->CreateTimeZoneInfo(u"Pacific Standard Time"_bstr, zone.put());
    if (clsid == CLSID_LocaleInfo) factory()->CreateLocaleInfo(0x407, locale.put());
    // The class equals at most one of the three, so at most one pointer is set; with none set, the
    // last branch passes on the null of `locale`.
    return reference ? Query<IUnknown>(reference) : zone ? Query<IUnknown>(zone) : Query<IUnknown>(locale);
}

// An object without one of these interfaces passes over that step, so the function can be called
// for any class.
void FillTimeValue(const ComPtr<IUnknown>& object) {
    // Each call makes a new time, so the two ends of the extent below are separate objects that
    // hold the same moment.
    const auto time = [] { return Sample<ITime>(CLSID_Time); };
    if (const auto moment = Query<ITime>(object)) moment->SetFromOleTime(kSampleDate);
    if (const auto value = Query<ITimeValue>(object))
        value->putref_TimeReference(Sample<ITimeReference>(CLSID_TimeReference).get());
    if (const auto instant = Query<ITimeInstant>(object)) instant->putref_Time(time().get());
    if (const auto extent = Query<ITimeExtent>(object)) extent->SetExtent(time().get(), time().get());
    if (const auto stamp = Query<ITimestampOffset>(object)) {
        stamp->put_Timestamp(kSampleDate);
        // A negative offset that is not in whole hours: -210 minutes is three and a half hours.
        stamp->put_OffsetInMinutes(-210);
    }
}

}  // namespace

ComPtr<IUnknown> CreateSample(REFCLSID clsid) {
    // These objects are returned as the factory made them. This also ends the nesting for the time
    // reference that FillTimeValue asks for.
    if (auto known = CreateFromCatalog(clsid)) return known;
    auto object = CreateInstanceAs<IUnknown>(clsid);
    FillTimeValue(object);
    if (const auto id = Query<IUIDAdmin>(object)) id->SetGUID(&CLSID_UID, 0);
    if (const auto wrapper = Query<IXMLPersistedObject>(object))
        wrapper->putref_Object(CreateSample(CLSID_ScaleFormat).get());
    // The text has a letter outside ASCII and characters that XML must escape, which the XML round
    // trip in UseSample then meets.
    if (const auto texts = Query<IStringArray>(object)) texts->Add(u"<\u00E9 & \"x\">"_bstr);
    if (const auto values = Query<IVariantArray>(object)) values->Add(Variant(CreateSample(CLSID_TimeInstant).get()));
    // The nested set comes with its own "Scale" property from the step below, so the array does
    // not hold an empty set.
    if (const auto sets = Query<IPropertySetArray>(object)) sets->Add(Sample<IPropertySet>(CLSID_PropertySet).get());
    if (const auto set = Query<IPropertySet>(object)) set->SetProperty(u"Scale"_bstr, Variant(25'000));
    if (const auto numbers = Query<IDoubleArray>(object)) numbers->Add(1.5);
    return object;
}

bool UseSample(REFCLSID clsid) {
    const auto object = CreateSample(clsid);
    BString text;
    ComPtr<IClone> clone;
    ComPtr<IUnknown> copy;
    // An interface that the object lacks is no failure: each of these checks returns false only if
    // the interface is there and its call fails.
    if (const auto original = Query<IClone>(object); original && FAILED(original->Clone(clone.put()))) return false;
    if (const auto format = Query<INumberFormat>(object); format && FAILED(format->ValueToString(12.5, text.put())))
        return false;
    if (const auto script = Query<IVEMOScriptEngine>(object); script && FAILED(script->put_Language(u"JScript"_bstr)))
        return false;
    if (const auto zones = Query<ITimeZoneFactory3>(object); zones && FAILED(zones->QueryLocalTimeZoneID(text.put())))
        return false;

    // Not every blank object has an XML form that can be read back; trying is work enough.
    const auto serializer = CreateInstanceAs<IXMLSerializer>(CLSID_XMLSerializer);
    // Reading back is tried only on a text that was written; neither result changes what the
    // function returns.
    if (SUCCEEDED(serializer->SaveToString(object.get(), nullptr, nullptr, text.put())))
        serializer->LoadFromString(text, nullptr, nullptr, copy.put());
    return object != nullptr;
}

}  // namespace vemo::test
