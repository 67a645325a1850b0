// Objects of every area, carried by the stored and wire forms of the others.
#include "classes.h"
#include "support/testing.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/messages.h"
#include "vemo/time.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

using Object = ComPtr<IUnknown>;

Object ThroughXml(const Object& object) {
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    const BString xml(Get(serializer, &IXMLSerializer::SaveToString, object.get(), nullptr, nullptr));
    return Get(serializer, &IXMLSerializer::LoadFromString, xml.get(), nullptr, nullptr);
}

ComPtr<ISystemMessage> CallWith(REFCLSID messageClass, const Object& object) {
    auto call = Create<ISystemMessage>(messageClass);
    Require(call->put_Name(u"Store"_bstr));
    Require(call->put_NamespaceURI(u"urn:vemo:schemas:370"_bstr));
    Require(Get(call, &ISystemMessage::get_Parameters)->AddObject(u"Value"_bstr, object.get()));
    return call;
}

Object FirstParameter(const ComPtr<ISystemMessage>& call) {
    return Get(Get(call, &ISystemMessage::get_Parameters), &IXMLSerializeData::GetObject, 0, nullptr, nullptr);
}

Object ThroughSoap(const Object& object) {
    const auto stream = As<IStream>(StreamOf());
    const auto received = Create<ISystemMessage>(CLSID_Message);
    Require(CallWith(CLSID_Message, object)->WriteXML(stream.get()));
    Require(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    Require(received->ReadXML(stream.get()));
    return FirstParameter(received);
}

Object ThroughBinaryMessage(const Object& object) {
    const auto received = Create<ISystemMessage>(CLSID_BinaryMessage);
    Require(LoadBytes(received.get(), SavedBytes(CallWith(CLSID_BinaryMessage, object).get())));
    return FirstParameter(received);
}

Object ThroughJson(const Object& object) {
    const auto written = Create<IJSONObjectEx>(CLSID_JSONObject);
    const auto parsed = Create<IJSONObjectEx>(CLSID_JSONObject);
    Require(written->AddSerializedObject(nullptr, u"value"_bstr, As<IJSONObjectSerialize>(object).get()));
    Require(parsed->ParseString(BString(Get(written, &IJSONObject::ToJSONString, nullptr))));
    Object copy;
    VARIANT_BOOL found = VARIANT_FALSE;
    Require(parsed->GetSerializedObject(nullptr, u"value"_bstr, copy.put(), &found));
    return copy;
}

using Carrier = Object (*)(const Object&);

Object AsProperty(Carrier carry, const Object& object) {
    const auto set = Create<IPropertySet>(CLSID_PropertySet);
    Require(set->SetProperty(u"Value"_bstr, Variant(object.get())));
    const Variant value = Get(carry(As<IUnknown>(set)), &IPropertySet::GetProperty, u"Value"_bstr);
    return Object(ObjectOf(value));
}

void ExpectSame(const Object& received, const Object& sent) {
    ASSERT_TRUE(received);
    EXPECT_EQ(Get(received, &IClassID::get_CLSID), Get(sent, &IClassID::get_CLSID));
    // A time stores its fields or its date, whichever it was last asked for: equal values may differ in their bytes.
    if (Query<ITimeValue>(sent) || Query<ITime>(sent)) {
        EXPECT_TRUE(Get(sent, &IClone::IsEqual, As<IClone>(received).get()));
    } else if (const auto wrapper = Query<IXMLPersistedObject>(sent)) {
        EXPECT_EQ(Hex(SavedBytes(Get(received, &IXMLPersistedObject::get_Object).get())),
                  Hex(SavedBytes(Get(wrapper, &IXMLPersistedObject::get_Object).get())));
    } else if (Query<IPersistStream>(sent)) {
        EXPECT_EQ(Hex(SavedBytes(received.get())), Hex(SavedBytes(sent.get())));
    }
}

/// Answer `IXMLSerialize` but have no XML type of their own: the formats are written as a `NumericFormat`, an `Array`
/// has the type that its owner gives it, and a duration refuses.
constexpr CLSID kWithoutXmlType[] = {CLSID_AngleFormat, CLSID_LatLonFormat, CLSID_PercentageFormat,
                                     CLSID_RateFormat,  CLSID_Array,        CLSID_TimeDuration};

/// A binary message takes them as parameters, but cannot store them.
constexpr CLSID kWithoutStreamForm[] = {CLSID_Array, CLSID_PropertySetProperty, CLSID_XMLPersistedObject};

/// Each class that has the interface must arrive unchanged, on its own and as a property.
template <class Needed>
void ExpectCarried(Carrier carry, std::span<const CLSID> exceptions = {}) {
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.name);
        const Object sent = CreateSample(row.clsid);
        if (!Query<Needed>(sent) || std::ranges::count(exceptions, row.clsid)) continue;
        EXPECT_NO_THROW(ExpectSame(carry(sent), sent));
        // In XML these two wrap a property's value, and are taken off on reading.
        if (row.clsid == CLSID_VarStrArray || row.clsid == CLSID_XMLPersistedObject) continue;
        EXPECT_NO_THROW(ExpectSame(AsProperty(carry, sent), sent));
    }
}

TEST(EveryClass, TravelsAsXml) { ExpectCarried<IXMLSerialize>(ThroughXml, kWithoutXmlType); }
TEST(EveryClass, TravelsInASoapMessage) { ExpectCarried<IXMLSerialize>(ThroughSoap, kWithoutXmlType); }
TEST(EveryClass, TravelsInABinaryMessage) { ExpectCarried<IXMLSerialize>(ThroughBinaryMessage, kWithoutStreamForm); }
TEST(EveryClass, TravelsAsJson) { ExpectCarried<IJSONObjectSerialize>(ThroughJson); }

TEST(EveryClass, TravelsAsAPropertyIfItHasOnlyAStreamForm) {
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.name);
        const Object sent = CreateSample(row.clsid);
        if (!Query<IPersistStream>(sent) || Query<IXMLSerialize>(sent)) continue;
        for (const Carrier carry : {ThroughXml, ThroughSoap, ThroughBinaryMessage})
            EXPECT_NO_THROW(ExpectSame(AsProperty(carry, sent), sent));
    }
}

TEST(EveryClass, IsReadBackWholeFromADocumentOfAnyVersion) {
    for (const ClassRow& row : kClasses) {
        const Object sent = CreateSample(row.clsid);
        if (!Query<IPersistStream>(sent)) continue;
        for (const LONG number : {0, 1, 2, 3, 4, 99, 100, 200, 370}) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(number));
            const auto memory = StreamOf();
            const vemoTalvikVersion version{number};
            ASSERT_OK(ObjectStreamOn(memory, version)->SaveObject(sent.get()));
            ASSERT_OK(As<IStream>(memory)->Seek({}, STREAM_SEEK_SET, nullptr));

            // An object that is too new for the document is stored as missing.
            Object received;
            const auto stream = ObjectStreamOn(memory, version);
            EXPECT_TRUE(SUCCEEDED(stream->LoadObject(IUnknown::kIID, nullptr, received.put())));
            EXPECT_TRUE(received || version != vemoTalvikVersionCurrent);
            char rest = 0;
            ULONG count = 0;
            stream->Read(&rest, 1, &count);
            EXPECT_EQ(count, 0u);
        }
    }
}

}  // namespace
}  // namespace vemo::test
