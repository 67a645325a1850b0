/*
 * Writes small objects made on the spot to XML, compares the text, and reads texts back. Probe
 * leaves its members to a callback, so a test states in one place what an object contains and how
 * its member list answers. Save turns an object into text, Load makes an object from text, and
 * ListOf gets hold of a member list and fills it from XML. Holding nests probes, which shows what
 * becomes of namespaces, references and older versions on inner elements. A serializer that uses
 * references keeps its ids from one save to the next, so it matters which serializer a call gets.
 */
#include <bit>

#include "documents.h"
#include "vemo/messages.h"

namespace vemo::test {
namespace {

using Members = std::function<HRESULT(IXMLSerializeData3&)>;

/// An object whose members the test states. Its type is "T".
struct Probe : Implements<IXMLSerialize, IXMLVersionSupport, IXMLPreviousVersionSupport> {
    explicit Probe(Members members = {}, BSTR uri = u"urn:t"_bstr) : members(std::move(members)), uri(uri) {}

    HRESULT Serialize(IXMLSerializeData* data) noexcept override {
        RETURN_IF_FAILED(data->put_TypeName(u"T"_bstr));
        RETURN_IF_FAILED(data->put_TypeNamespaceURI(uri));
        return Deserialize(data);
    }
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override {
        // The pointer from Query is a temporary that lasts until the callback has returned. A
        // callback that needs the list for longer has to take a pointer of its own, as ListOf does
        // through Store.
        return members ? members(*Query<IXMLSerializeData3>(data)) : S_OK;
    }
    HRESULT get_MinNamespaceSupported(BSTR* text) noexcept override { return CopyOut(oldest, text); }
    HRESULT GetPreviousVersionObject(BSTR, IUnknown** object) noexcept override { return older.CopyTo(object); }

    Members members;
    BSTR uri;
    StringView oldest = u"urn:vemo:schemas:0";
    // Left empty, the object has no older form to offer. A document whose version is below oldest
    // then gets no element for it.
    ComPtr<IXMLSerialize> older;
};

ComPtr<Probe> Holding(const std::vector<ComPtr<Probe>>& objects, BSTR uri = u"urn:t"_bstr) {
    // The list is captured by value because the probe runs the callback after this call has
    // returned. The copied pointers also keep the held objects alive as long as the probe.
    const auto add = [objects](IXMLSerializeData& data) {
        for (const auto& object : objects) RETURN_IF_FAILED(data.AddObject(u"M"_bstr, object->AsUnknown()));
        return S_OK;
    };
    return Make<Probe>(add, uri);
}

ComPtr<IXMLSerializer> NewSerializer(bool useReferences = false) {
    auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    if (useReferences) Require(As<IXMLSerializerImpl>(serializer)->UseObjectReferences());
    return serializer;
}

// The default serializer is made anew at each call, so ids carry over between saves just where a
// caller passes its own serializer with references on.
template <class Object>
std::string Save(const Object& object, const ComPtr<IXMLSerializer>& serializer = NewSerializer(),
                 IPropertySet* properties = nullptr, IXMLFlags* flags = nullptr) {
    return ToUtf8(Get(serializer, &IXMLSerializer::SaveToString, As<IUnknown>(object).get(), properties, flags));
}

template <class I>
ComPtr<I> Load(const std::string& xml, IXMLFlags* flags = nullptr) {
    return Query<I>(Get(NewSerializer(), &IXMLSerializer::LoadFromString, Text(xml), nullptr, flags));
}

/// What stands between the tags of the top element.
std::string Inside(const std::string& xml) {
    // For a top element T that holds one empty M, 14 characters in all, start is 3 and the last
    // opening bracket is at 10, which leaves the 7 characters of M. The first closing bracket must
    // end the top tag, so no attribute value there may contain one. An empty text stays empty, as
    // npos + 1 wraps to 0.
    const std::size_t start = xml.find('>') + 1;
    return xml.substr(start, xml.rfind('<') - start);
}

ComPtr<IXMLFlags> FlagsWith(BSTR name) {
    auto flags = Create<IXMLFlags>(CLSID_XMLFlags);
    // Two calls leave two entries, and GetFlag answers with the later one. Every test that takes
    // its flags from here therefore also relies on the last call winning.
    Require(flags->SetFlag(name, VARIANT_FALSE));
    Require(flags->SetFlag(name, VARIANT_TRUE));
    return flags;
}

TEST(XMLFlags, KeepEveryCallAndAnswerTheLast) {
    const auto flags = FlagsWith(u"f"_bstr);
    EXPECT_EQ(Get(flags, &IXMLFlags::get_Count), 2);
    EXPECT_EQ(Get(flags, &IXMLFlags::get_Value, 0), VARIANT_FALSE);
    EXPECT_EQ(Get(flags, &IXMLFlags::GetFlag, u"f"_bstr), VARIANT_TRUE);
}

/// The member list that reads an element, as an object is given it.
ComPtr<IXMLSerializeData3> ListOf(const std::string& xml, IXMLFlags* flags = nullptr, HRESULT expected = S_OK) {
    ComPtr<IXMLSerializeData3> list;
    // The probe adds no member in this save and just stores the list it is given. The list is thus
    // empty when ReadXML fills it, and index 0 is the first element of xml. The flags have to go
    // in here, since ReadXML is passed none.
    Save(Make<Probe>([&](IXMLSerializeData3& data) { return Store(list, &data); }), NewSerializer(), nullptr, flags);
    EXPECT_RESULT(As<IXMLObjectElement>(list)->ReadXML(ReaderOn(xml).get(), nullptr, nullptr), expected);
    return list;
}

TEST(XMLSerializer, MembersOfEveryKindAreWrittenAndComeBack) {
    const auto object = Make<Probe>([](IXMLSerializeData3& data) {
        Variant none = ByteArray("");
        const Variant typed(LONG{3});
        EXPECT_OK(data.AddInteger(u"Count"_bstr, 3));
        EXPECT_OK(data.AddString(u"Name"_bstr, u"a<b\r\n"_bstr));
        EXPECT_OK(data.AddVariant(u"V"_bstr, &typed));
        EXPECT_OK(data.AddBinary(u"B"_bstr, &none.parray));
        EXPECT_OK(data.AddObject(u"Nil"_bstr, nullptr));
        // Day 0 is 1899-12-30, so 2.5 is noon on 1900-01-01, as the expected text has it.
        EXPECT_OK(data.AddDate(u"D"_bstr, 2.5));
        EXPECT_OK(data.AddInt64(u"L"_bstr, 1LL << 40));
        EXPECT_RESULT(data.AddInteger(u""_bstr, 1), E_INVALIDARG);
        EXPECT_RESULT(data.AddString(u"S"_bstr, nullptr), E_INVALIDARG);
        EXPECT_RESULT(data.AddObject(u"O"_bstr, &data), E_INVALIDARG);
        // Member 0 was added as an integer and is not given out as text while writing. Read back
        // from XML, the same member answers both as text and as a number.
        EXPECT_RESULT(data.GetString(0, BString().put()), E_FAIL);
        EXPECT_EQ(Get(&data, &IXMLSerializeData::GetInteger, 0), 3);
        // The flag is in force for this save, as the expected text shows by having \n where the
        // member had \r\n, while GetFlag answers false for it here.
        EXPECT_EQ(Get(&data, &IXMLSerializeData::GetFlag, u"NormalizeLineBreaks"_bstr), VARIANT_FALSE);
        return S_OK;
    });
    const std::string xml = Save(object, NewSerializer(), nullptr, FlagsWith(u"NormalizeLineBreaks"_bstr).get());
    EXPECT_EQ(xml, "<T xsi:type='typens:T'" + kSchemaDeclarations +
                       " xmlns:typens='urn:t'><Count>3</Count><Name>a&lt;b\n</Name><V xsi:type='xsd:int'>3</V><B></B>"
                       "<Nil xsi:nil='true'/><D>1900-01-01T12:00:00</D><L>1099511627776</L></T>");

    const auto list = ListOf(xml);
    SAFEARRAY* bytes = nullptr;
    double number = 0;
    EXPECT_EQ(Get(list, &IXMLSerializeData::Find, u"count"_bstr), -1);
    EXPECT_EQ(Get(list, &IXMLSerializeData::GetString, 0), u"3");
    EXPECT_EQ(Get(list, &IXMLSerializeData::GetShort, 0), 3);
    // Member 1 holds text that is no number, while member 2 is marked xsd:int, a type that
    // GetDouble does not accept. The two cases fail with different results.
    EXPECT_RESULT(list->GetDouble(1, &number), E_INVALIDARG);
    EXPECT_RESULT(list->GetDouble(2, &number), E_FAIL);
    ASSERT_OK(list->GetBinary(3, &bytes));
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(TakeBytes(bytes), "");
    EXPECT_EQ(Get(list, &IXMLSerializeData::GetObject, 4, nullptr, nullptr), nullptr);
    EXPECT_EQ(Get(list, &IXMLSerializeData::GetDate, 5), 2.5);
    EXPECT_EQ(Get(list, &IXMLSerializeData2::GetInt64, 6), 1LL << 40);
    EXPECT_RESULT(list->GetString(7, BString().put()), E_INVALIDARG);
}

TEST(XMLSerializer, TextsAndNumbersComeBackUnchanged) {
    const float singles[] = {3.4028235e38F, 16777216, 0.1F, -1.17549435e-38F, 1.4e-45F, 7};
    const double doubles[] = {0.1, 1.0 / 3, -2.2250738585072014e-308, 1.7976931348623157e308};
    // An XML parser turns \r\n and a lone \r into \n, so these texts come back unchanged only if
    // the writer puts each \r down as a character reference.
    const StringView texts[] = {u"a\r\nb", u"\rc\r", u"\t d \n"};
    const auto object = Make<Probe>([&](IXMLSerializeData3& data) {
        for (const float single : singles) RETURN_IF_FAILED(data.AddFloat(u"F"_bstr, single));
        for (const double number : doubles) RETURN_IF_FAILED(data.AddDouble(u"D"_bstr, number));
        for (const StringView text : texts) RETURN_IF_FAILED(data.AddString(u"S"_bstr, BString(text)));
        return S_OK;
    });
    const std::string xml = Save(object);
    EXPECT_NE(xml.find("<F>3.4028235E+38</F><F>16777216</F><F>0.1</F>"), std::string::npos) << xml;

    const auto list = ListOf(xml);
    // One index runs through the three loops in the order of writing: floats at 0 to 5, doubles at
    // 6 to 9, texts at 10 to 12.
    LONG index = 0;
    for (const float single : singles)
        EXPECT_EQ(std::bit_cast<ULONG>(Get(list, &IXMLSerializeData::GetFloat, index++)), std::bit_cast<ULONG>(single));
    for (const double number : doubles) EXPECT_EQ(Get(list, &IXMLSerializeData::GetDouble, index++), number);
    for (const StringView text : texts) EXPECT_EQ(Get(list, &IXMLSerializeData::GetString, index++), text);
}

TEST(XMLSerializer, NamespacesAreDeclaredAgainWhereAnInnerElementHidThem) {
    const auto inner = Make<Probe>([](IXMLSerializeData& data) { return data.AddByte(u"V"_bstr, 1); });
    // Three levels bind typens to urn:t, urn:b and urn:t again. The innermost element has to
    // declare it anew, since the middle one hides the outer declaration and its type would
    // otherwise be read as T in urn:b.
    const auto outer = Holding({Holding({inner}, u"urn:b"_bstr)});
    Output out;
    ASSERT_OK(
        NewSerializer()->WriteObject(out.writer.get(), nullptr, nullptr, u"R"_bstr, u"urn:e"_bstr, outer->AsUnknown()));
    EXPECT_EQ(out.Bytes(), "<ns:R xsi:type='typens:T' xmlns:ns='urn:e'" + kSchemaDeclarations +
                               " xmlns:typens='urn:t'><ns:M xsi:type='typens:T' xmlns:typens='urn:b'>"
                               "<ns:M xsi:type='typens:T' xmlns:typens='urn:t'><V>1</V></ns:M></ns:M></ns:R>");

    // The caller's own prefix for the type is the one that the element takes for itself.
    Output nested;
    ASSERT_OK(nested->WriteStartTag(u"o"_bstr, nullptr, nullptr, Declaring({{"ns", "urn:t"}}).get(), VARIANT_FALSE));
    // The element binds ns to urn:e, which hides the caller's ns for urn:t. The type therefore
    // needs typens, as ns:T would now mean a type in urn:e. No element name is passed, so the type
    // name T becomes the tag.
    ASSERT_OK(NewSerializer()->WriteObject(nested.writer.get(), nullptr, nullptr, nullptr, u"urn:e"_bstr,
                                           inner->AsUnknown()));
    EXPECT_NE(nested.Bytes().find("<ns:T xsi:type='typens:T' xmlns:ns='urn:e'"), std::string::npos);
}

TEST(XMLSerializer, ReferencesLastAcrossDocuments) {
    const auto shared = Make<Probe>();
    const auto twice = Holding({shared, shared});
    const std::string reference = "<M xsi:type='typens:T' href='ID1'/>";
    EXPECT_EQ(Inside(Save(twice)), "<M xsi:type='typens:T'></M><M xsi:type='typens:T'></M>");
    const auto serializer = NewSerializer(true);
    const std::string first = Save(twice, serializer);
    EXPECT_EQ(Inside(first), "<M xsi:type='typens:T' id='ID1'></M>" + reference);
    EXPECT_EQ(first.substr(0, first.find('>')).find(" id="), std::string::npos);  // The top object has none.
    EXPECT_EQ(Inside(Save(twice, serializer)), reference + reference);

    // Known by the pointer: another interface of the same object is another object.
    const auto other = Make<Probe>();
    const auto byTwoPointers = Make<Probe>([&](IXMLSerializeData& data) {
        RETURN_IF_FAILED(data.AddObject(u"M"_bstr, other->AsUnknown()));
        return data.AddObject(u"M"_bstr, static_cast<IXMLVersionSupport*>(other.get()));
    });
    EXPECT_EQ(Inside(Save(byTwoPointers, NewSerializer(true))),
              "<M xsi:type='typens:T' id='ID1'></M><M xsi:type='typens:T' id='ID2'></M>");
}

TEST(XMLSerializer, SharedObjectsAndCyclesSurviveWithReferencesAndFailWithout) {
    const auto ring = Create<IPropertySet>(CLSID_PropertySet);
    ASSERT_OK(ring->SetProperty(u"self"_bstr, Variant(ring.get())));
    const auto top = SetOf(u"a"_bstr, Variant(ring.get()));
    ASSERT_OK(top->SetProperty(u"b"_bstr, Variant(ring.get())));
    EXPECT_RESULT(NewSerializer()->SaveToString(top.get(), nullptr, nullptr, BString().put()), E_FAIL);
    const std::string xml = Save(top, NewSerializer(true));
    // Overwriting self ends the cycle; otherwise the set would hold a count on itself and not be
    // released. It has to wait until the save is done. The loaded ring is treated alike at the
    // end.
    ASSERT_OK(ring->SetProperty(u"self"_bstr, Variant(1.0)));
    WriteFile(ScratchPath("ring.xml"), xml);
    EXPECT_EQ(RunCommand("xmllint --noout ring.xml 2>&1"), "");

    const auto member = [](const ComPtr<IPropertySet>& set, BSTR name) {
        return As<IPropertySet>(ObjectOf(Get(set, &IPropertySet::GetProperty, name)));
    };
    const auto loaded = Load<IPropertySet>(xml);
    const auto loadedRing = member(loaded, u"a"_bstr);
    EXPECT_EQ(member(loaded, u"b"_bstr), loadedRing);
    EXPECT_EQ(member(loadedRing, u"self"_bstr), loadedRing);
    ASSERT_OK(loadedRing->SetProperty(u"self"_bstr, Variant(1.0)));
}

TEST(XMLSerializer, AGraphWithoutEndFailsBeforeTheStackDoes) {
    // Each level makes a new probe, so no pointer is met twice and a check for repeated objects
    // could not end this: the depth itself has to be limited. The callback refers to this
    // variable, which must outlive the save.
    Members endless = [&](IXMLSerializeData& data) {
        return data.AddObject(u"M"_bstr, Make<Probe>(endless)->AsUnknown());
    };
    EXPECT_RESULT(NewSerializer()->SaveToString(Make<Probe>(endless)->AsUnknown(), nullptr, nullptr, BString().put()),
                  E_FAIL);
}

TEST(XMLSerializer, AnOlderDocumentGetsOlderFormsOrNothing) {
    const auto tooNew = Make<Probe>();
    const auto replaced = Make<Probe>();
    tooNew->oldest = replaced->oldest = u"urn:vemo:schemas:101";
    replaced->older = Make<Probe>(Members(), kCurrentNamespace);
    const auto holder = Holding({tooNew, replaced});
    const auto in = [](const char16_t* uri) { return SetOf(kDocumentNamespaceProperty, Variant(uri)); };

    const auto old = in(u"urn:vemo:schemas:4");
    // Both objects are too new for version 4. tooNew has no older form and is left out, while
    // replaced is written in its older form, whose type namespace becomes that of the document.
    // The id is ID2 because an object that leaves no element still uses up an id.
    EXPECT_EQ(Inside(Save(holder, NewSerializer(true), old.get())),
              "<M xsi:type='typens:T' id='ID2' xmlns:typens='urn:vemo:schemas:4'></M>");
    // At the top the older form is not used: replaced has one, and the whole text is still empty.
    EXPECT_EQ(Save(replaced, NewSerializer(), old.get()), "");
    EXPECT_EQ(Save(holder, NewSerializer(), in(u"urn:foreign").get()), Save(holder));
    tooNew->oldest = {};
    EXPECT_RESULT(NewSerializer()->SaveToString(holder->AsUnknown(), old.get(), nullptr, BString().put()),
                  E_INVALIDARG);
}

TEST(XMLSerializer, ReadsByTheStatedTypeOrElseTheGivenOne) {
    const auto read = [](const std::string& marks, BSTR givenName, ComPtr<IUnknown>& object) {
        const auto reader = ReaderOn("<e xmlns:v='urn:vemo:schemas:4'" + kSchemaDeclarations + " " + marks + "/>");
        return NewSerializer()->ReadObjectOfType(reader.get(), nullptr, nullptr, kCurrentNamespace, givenName,
                                                 object.put());
    };
    ComPtr<IUnknown> object;
    EXPECT_OK(read("xsi:type='v:UID'", u"PropertySet"_bstr, object));
    EXPECT_TRUE(Query<IUID>(object));
    EXPECT_OK(read("", u"UID"_bstr, object));
    EXPECT_TRUE(Query<IUID>(object));
    EXPECT_OK(read("xsi:type='v:UID' xsi:nil='true'", nullptr, object));
    EXPECT_FALSE(object);
    EXPECT_RESULT(read("", nullptr, object), E_FAIL);
    EXPECT_RESULT(read("xsi:type='v:Nothing'", nullptr, object), E_XML_UNKNOWN_TYPE);
    EXPECT_RESULT(NewSerializer()->LoadFromString(nullptr, nullptr, nullptr, object.put()), E_INVALIDARG);

    const std::string unknownMember = "<e xmlns:v='urn:v'" + kSchemaDeclarations + "><a xsi:type='v:X'/><b>1</b></e>";
    // The type v:X is unknown, which fails the whole list. With the flag set, a is dropped instead
    // and b moves up to index 0.
    ListOf(unknownMember, nullptr, E_XML_UNKNOWN_TYPE);
    const auto list = ListOf(unknownMember, FlagsWith(u"IgnoreObjectCreationFailure"_bstr).get());
    EXPECT_EQ(Get(list, &IXMLSerializeData::Find, u"b"_bstr), 0);

    // An href to an id never read, and a nil mark beside a type, each give an object.
    const auto objects = ListOf("<e xmlns:v='urn:vemo:schemas:4'" + kSchemaDeclarations +
                                "><a xsi:type='v:UID' href='ID9'/><b xsi:type='v:UID' xsi:nil='true'/></e>");
    // ReadObjectOfType above answers null for a nil mark beside a type, while the same marks on a
    // member of a list give an object.
    for (LONG i : {0, 1}) EXPECT_TRUE(Query<IUID>(Get(objects, &IXMLSerializeData::GetObject, i, nullptr, nullptr)));
}

TEST(XMLPersistedObject, CarriesWhatOnlyHasAStreamForm) {
    const auto wrapper = Create<IXMLPersistedObject>(CLSID_XMLPersistedObject);
    EXPECT_RESULT(wrapper->putref_Object(Create<IUnknown>(CLSID_XMLFlags).get()), E_INVALIDARG);
    EXPECT_RESULT(wrapper->get_Object(ComPtr<IUnknown>().put()), E_FAIL);
    EXPECT_RESULT(NewSerializer()->SaveToString(wrapper.get(), nullptr, nullptr, BString().put()), E_UNEXPECTED);

    ASSERT_OK(wrapper->putref_Object(StreamOf("abc").get()));
    const auto loaded = Get(Load<IXMLPersistedObject>(Save(wrapper)), &IXMLPersistedObject::get_Object);
    EXPECT_EQ(BytesOf(*As<IMemoryBlobStream>(loaded)), "abc");
}

TEST(XmlNamespaceUtils, PassesTheVersionOfARequestOn) {
    const auto functions = Create<IXmlNamespaceUtils>(CLSID_XmlNamespaceUtils);
    const auto request = Create<ISystemMessage>(CLSID_Message);
    const auto response = Create<ISystemMessage>(CLSID_Message);
    const auto stream = ObjectStreamOn(StreamOf());
    ASSERT_OK(request->put_NamespaceURI(u"urn:vemo:schemas:4"_bstr));
    ASSERT_OK(functions->AssignRequestNamespaceToResponse(request.get(), response.get()));
    ASSERT_OK(functions->SetStreamVersionWithMsgNamespace(response.get(), stream.get()));
    EXPECT_EQ(Get(stream, &IDocumentVersion::get_DocumentVersion), vemoTalvikVersion10);
}

TEST(XMLSerializer, ARoundTripSurvivesEveryRefusedAllocation) {
    const auto uid = Create<IUID>(CLSID_UID);
    ASSERT_OK(uid->put_Value(Variant(u"{01234567-89AB-CDEF-0123-456789ABCDEF}")));
    const auto set = SetOf(u"id"_bstr, Variant(uid.get()));
    ASSERT_OK(set->SetProperty(u"stream"_bstr, Variant(StreamOf("abc").get())));
    const BString expected = Text(Save(set, NewSerializer(true)));
    EXPECT_NE(expected.view().find(u"<UID xsi:type='xsd:string'>{01234567-89AB-CDEF-0123-456789ABCDEF}</UID>"),
              String::npos);

    SweepAllocations([&] {
        ComPtr<IXMLSerializer> serializer;
        ComPtr<IUnknown> loaded;
        BString xml;
        RETURN_IF_FAILED(CreateInstanceAs(serializer, CLSID_XMLSerializer));
        Query<IXMLSerializerImpl>(serializer)->UseObjectReferences();
        // Reading and writing go through one serializer with references on. Equal texts therefore
        // also show that objects it has read are written in full again, and not as references to
        // the document it read.
        RETURN_IF_FAILED(serializer->LoadFromString(expected, nullptr, nullptr, loaded.put()));
        RETURN_IF_FAILED(serializer->SaveToString(loaded.get(), nullptr, nullptr, xml.put()));
        // Success with a different text gets a result of its own, so that it cannot pass for a
        // refused allocation.
        return xml.view() == expected.view() ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
