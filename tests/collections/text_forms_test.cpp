// The XML and JSON forms, through the real serializer and document model.
#include "support/text_forms.h"
#include "collections.h"
#include "vemo/json.h"
#include "vemo/messages.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

// The caller gives no class for the result, so the XML itself has to say what to create. XmlOf
// yields UTF-8 while the serializer takes a wide string, hence the conversion in between.
ComPtr<IUnknown> ThroughXml(const ComPtr<IUnknown>& object) {
    const BString xml(ToUtf16(XmlOf(object)));
    return Get(Create<IXMLSerializer>(CLSID_XMLSerializer), &IXMLSerializer::LoadFromString, xml.get(), nullptr,
               nullptr);
}

/// What another parser finds in the object's XML.
std::string XPath(const ComPtr<IUnknown>& object, const std::string& expression) {
    // The command below names the file without a directory, so it depends on RunCommand working in
    // the folder that ScratchPath points to. The expression goes between single quotes and must
    // hold none itself; callers write XPath strings in double quotes.
    WriteFile(ScratchPath("object.xml"), XmlOf(object));
    const std::string found = RunCommand("xmllint --xpath '" + expression + "' object.xml");
    // Keeps the first line of output. Without a newline, find gives npos and substr returns the
    // text whole.
    return found.substr(0, found.find('\n'));
}

// A text that does not parse stops the test here, so a later refusal always comes from the reader
// under test and not from a bad literal.
template <class I>
ComPtr<I> Parsed(REFCLSID clsid, StringView text) {
    auto json = Create<I>(clsid);
    Require(json->ParseString(BString(text)));
    return json;
}

// Hands back the raw HRESULT, because callers expect some texts to be refused. The parsed object
// is a temporary that lives until FromJSON returns.
HRESULT ReadJson(const ComPtr<IPropertySet>& set, StringView text, IPropertySet* options = nullptr) {
    return As<IJSONObjectSerialize>(set)->FromJSON(options, Parsed<IJSONObject>(CLSID_JSONObject, text).get());
}

// Each row gives an array, what XPath should find in its XML, and its JSON text. The long long row
// holds 2^53 + 1, which no double can represent, so a form that passed 64-bit numbers through a
// double would give 9007199254740992 and fail.
TEST(TypedArrays, GoThroughXmlAndJson) {
    const auto set = SetOf({{u"a", Variant(1)}});
    const struct {
        ComPtr<IUnknown> array;
        const char* xml;
        const char* json;
    } cases[] = {
        {Filled<IDoubleArray>(CLSID_DoubleArray, 1.5, -2.25), "ArrayOfDouble Double 1.5", "[1.5,-2.25]"},
        {Filled<ILongArray>(CLSID_LongArray, 1, -2), "ArrayOfInt Int 1", "[1,-2]"},
        {Filled<ILongLongArray>(CLSID_LongLongArray, (1LL << 53) + 1), "ArrayOfLong Long 9007199254740993",
         "[9007199254740993]"},
        {Filled<IStringArray>(CLSID_StrArray, u"a<"_bstr, u""_bstr), "ArrayOfString String a<", R"(["a<",""])"},
        {Filled<IVarStringArray>(CLSID_VarStrArray, u"é"_bstr), "ArrayOfVarString VarString é", R"(["é"])"},
        {Filled<IVariantArray>(CLSID_VarArray, Variant(true), Variant(u"a"), Variant(3)), "ArrayOfAnyType AnyType true",
         R"([true,"a",3])"},
        {Filled<IPropertySetArray>(CLSID_PropertySetArray, set.get()), "ArrayOfPropertySet PropertySet a1",
         R"([{"type":"PropertySet","propertySetItems":["a",1]}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // In concat, XPath turns a node set into the string of its first node, so a row shows the
        // first member alone: 1.5, but not -2.25. name() would include a prefix, so members must
        // have none. For a property set the string joins the key "a" and the value 1 into "a1".
        EXPECT_EQ(XPath(c.array, R"(concat(local-name(/*), " ", name(/*/*), " ", /*/*))"), c.xml);
        const auto copy = ThroughXml(c.array);
        EXPECT_TRUE(AreEqual(c.array, copy));

        const auto json = Create<IJSONArray>(CLSID_JSONArray);
        ASSERT_OK(As<IJSONArraySerialize>(c.array)->ToJSON(nullptr, json.get()));
        EXPECT_EQ(ToUtf8(Get(json, &IJSONArray::ToJSONString, nullptr)), c.json);
        // The copy already holds the elements from the XML. If FromJSON appended to them, [1,-2]
        // would become four numbers and the comparison below would fail.
        ASSERT_OK(As<IJSONArraySerialize>(copy)->FromJSON(nullptr, json.get()));
        EXPECT_TRUE(AreEqual(c.array, copy));
    }
}

// Number arrays and object arrays treat a foreign element differently. A long array keeps its
// place with 0, so [7, "x", {...}] becomes 7, 0, 0. A property set array fails unless an option
// lets it leave the element out.
TEST(TypedArrays, MeetJsonElementsOfAnotherType) {
    const auto json = Parsed<IJSONArray>(CLSID_JSONArray, uR"([7, "x", {"type":"PropertySet","propertySetItems":[]}])");
    const auto numbers = Create<IJSONArraySerialize>(CLSID_LongArray);
    ASSERT_OK(numbers->FromJSON(nullptr, json.get()));
    EXPECT_TRUE(AreEqual(numbers, Filled<ILongArray>(CLSID_LongArray, 7, 0, 0)));

    const auto sets = Create<IJSONArraySerialize>(CLSID_PropertySetArray);
    // The option counts only as a boolean; the text "true" does not switch it on.
    EXPECT_RESULT(sets->FromJSON(SetOf({{u"IgnoreMissingArrayElements", Variant(u"true")}}).get(), json.get()), E_FAIL);
    EXPECT_OK(sets->FromJSON(SetOf({{u"IgnoreMissingArrayElements", Variant(true)}}).get(), json.get()));
    // Of the three JSON elements just the object is a property set, so one remains once the number
    // and the string are left out.
    EXPECT_EQ(Get(sets, &IPropertySetArray::get_Count), 1);
}

TEST(JobMessages, HaveAnXmlFormButNoneInJson) {
    const auto message = Create<IJobMessage>(CLSID_JobMessage);
    ASSERT_OK(message->put_Description(u"started"_bstr));
    // The null element is there to be lost: the XML form leaves it out, so the copy below equals
    // the list that has the message alone.
    const auto messages = Filled<IJobMessages>(CLSID_JobMessages, nullptr, message.get());
    const auto one = Filled<IJobMessages>(CLSID_JobMessages, message.get());
    EXPECT_TRUE(AreEqual(one, Get(one, &IClone::Clone)));
    EXPECT_TRUE(AreEqual(ThroughXml(messages), one));

    const auto json = Create<IJSONArray>(CLSID_JSONArray);
    // Writing to JSON succeeds but adds nothing, so a caller can't learn from the result that the
    // messages were left out.
    ASSERT_OK(As<IJSONArraySerialize>(messages)->ToJSON(nullptr, json.get()));
    EXPECT_EQ(Get(json, &IJSONArray::get_Count), 0);
}

TEST(Array, TakesItsXmlTypeFromItsElementType) {
    const auto array = Filled<IArray>(CLSID_Array, SetOf({{u"a", Variant(1)}}).get());
    // The element type name and namespace must be set before saving, since they decide the XML
    // type. With "PropertySet" the reader creates an array that answers to IPropertySetArray, not
    // another generic array.
    ASSERT_OK(As<IXMLArray>(array)->put_ElementTypeName(u"PropertySet"_bstr));
    ASSERT_OK(As<IXMLArray>(array)->put_TypeNamespaceURI(u"urn:vemo:schemas:370"_bstr));
    EXPECT_EQ(Get(ThroughXml(array), &IPropertySetArray::get_Count), 1);

    // No XML type names `Array`, so it is handed a member list directly.
    struct Relay : Implements<IXMLSerialize> {
        // Runs inside a save: the source writes its members into the data, and the target reads
        // them back from the same data before the serializer goes on. A failed read therefore
        // comes out as a failed save.
        HRESULT Serialize(IXMLSerializeData* data) noexcept override {
            RETURN_IF_FAILED(from->Serialize(data));
            // A null name leaves the type that the source wrote; otherwise the name is replaced
            // after the source has written and before the target reads.
            if (typeName) RETURN_IF_FAILED(data->put_TypeName(typeName));
            return Deserialize(data);
        }
        HRESULT Deserialize(IXMLSerializeData* data) noexcept override { return to->Deserialize(data); }
        // Both ends must be set before the relay is saved, as neither is checked for null.
        ComPtr<IXMLSerialize> from, to;
        BSTR typeName = nullptr;
    };
    const auto copy = Create<IXMLSerialize>(CLSID_Array);
    const auto relay = Make<Relay>();
    relay->from = As<IXMLSerialize>(array);
    relay->to = copy;
    // The XML text is dropped; saving is just the way to get a data object that moves the members
    // from one array to the other.
    XmlOf(relay);
    EXPECT_EQ(Get(copy, &IXMLArray::get_ElementTypeName), u"PropertySet");
    EXPECT_EQ(XmlOf(copy), XmlOf(array));

    // Whatever the first seven characters of the type are, they are cut.
    relay->typeName = u"ListOf_PropertySet"_bstr;
    // "ListOf_" is seven characters long, as "ArrayOf" is, so "PropertySet" is left. A new target
    // is needed, because the previous one already has that element type name and would satisfy the
    // check without reading anything.
    relay->to = Create<IXMLSerialize>(CLSID_Array);
    XmlOf(relay);
    EXPECT_EQ(Get(As<IXMLArray>(relay->to), &IXMLArray::get_ElementTypeName), u"PropertySet");

    // A member that is no object ends the reading, and what came before it stays.
    struct Mixed : Implements<IXMLSerialize> {
        // Writes an object and then a string under the same member name, so the target meets the
        // wrong kind of member after a good one. The type and namespace come first because the
        // target takes its element type from them.
        HRESULT Serialize(IXMLSerializeData* data) noexcept override {
            RETURN_IF_FAILED(data->put_TypeName(u"ArrayOfPropertySet"_bstr));
            RETURN_IF_FAILED(data->put_TypeNamespaceURI(u"urn:vemo:schemas:370"_bstr));
            RETURN_IF_FAILED(data->AddObject(u"PropertySet"_bstr, set.get()));
            RETURN_IF_FAILED(data->AddString(u"PropertySet"_bstr, u"x"_bstr));
            return to->Deserialize(data);
        }
        // The object is saved and never loaded, so this is not reached.
        HRESULT Deserialize(IXMLSerializeData*) noexcept override { return E_NOTIMPL; }
        ComPtr<IUnknown> set = As<IUnknown>(SetOf({}));
        ComPtr<IXMLSerialize> to = Create<IXMLSerialize>(CLSID_Array);
    };
    const auto mixed = Make<Mixed>();
    BString xml;
    // The target's failure passes through Serialize to the serializer. SaveToString is called
    // directly because XmlOf throws when a save fails.
    EXPECT_TRUE(FAILED(
        Create<IXMLSerializer>(CLSID_XMLSerializer)->SaveToString(mixed->AsUnknown(), nullptr, nullptr, xml.put())));
    EXPECT_EQ(Get(As<IArray>(mixed->to), &IArray::get_Count), 1);
}

// Renames the first of two members and leaves the second as Int, so both must be read by position.
// Searching for "<Int" can't hit the root, whose tag starts with "<ArrayOfInt".
TEST(TypedArrays, TakeEveryXmlMemberWhateverItsName) {
    std::string xml = XmlOf(Filled<ILongArray>(CLSID_LongArray, 1, 2));
    const std::size_t open = xml.find("<Int");
    // Had the tag not been found, replace would throw out_of_range; this check gives a clearer
    // failure.
    ASSERT_NE(open, std::string::npos);
    xml.replace(open, 4, "<Num");
    xml.replace(xml.find("</Int>"), 6, "</Num>");
    const auto loaded = Get(Create<IXMLSerializer>(CLSID_XMLSerializer), &IXMLSerializer::LoadFromString,
                            BString(ToUtf16(xml)).get(), nullptr, nullptr);
    EXPECT_TRUE(AreEqual(loaded, Filled<ILongArray>(CLSID_LongArray, 1, 2)));
}

TEST(PropertySet, GoesThroughXml) {
    const struct {
        Variant value;
        // Filled in when a value comes back as something else: an empty variant returns as null,
        // and a byte array as a stream with the same bytes. Left unset, the value must return as
        // it went in.
        std::optional<Variant> changed = {};
    } cases[] = {
        {Variant(u"text")},
        {Variant(LONGLONG{1} << 40)},
        {Variant(VT_DATE, 45000.5)},
        {Variant(), Variant(VT_NULL, 0)},
        {Variant(VT_UNKNOWN, nullptr)},
        {Strings({u"a", u"b"})},
        {Strings({})},
        {Variant(SetOf({{u"inner", Variant(2.5)}}).get())},
        {Variant(Filled<IVariantVector>(CLSID_VariantVector, Variant(7)).get())},
        {ArrayOf<BYTE>(VT_UI1, {'a', 'b'}), Variant(StreamOf("ab").get())},
    };
    for (const auto& c : cases) {
        // The loop variable is a reference into the array, which is what makes this difference the
        // index of the row.
        SCOPED_TRACE(&c - cases);
        const auto copy = ThroughXml(SetOf({{u"", c.value}}));
        EXPECT_EQ(Stored(Property(copy, u"")), Stored(c.changed ? *c.changed : c.value));
    }
    const std::string pair = "/*/PropertyArray/PropertySetProperty";
    EXPECT_EQ(XPath(SetOf({{u"Port", Variant(80)}}), "concat(" + pair + "/Key, " + pair + "/Value)"), "Port80");
    // An object that has no XML form fails the whole save; it is not skipped, as it is in the JSON
    // form.
    EXPECT_THROW(XmlOf(SetOf({{u"a", Variant(Create<IUnknown>(CLSID_Set).get())}})), std::exception);
}

TEST(PropertySetProperty, RefusesAStringArrayInASoapMessage) {
    const auto pair = Create<IPropertySetProperty>(CLSID_PropertySetProperty);
    EXPECT_RESULT(pair->put_Key(u""_bstr), E_INVALIDARG);
    EXPECT_RESULT(pair->get_Value(nullptr), E_INVALIDARG);
    ASSERT_OK(pair->put_Value(Strings({u"a"})));
    const auto parameters = Get(Create<ISystemMessage>(CLSID_Message), &ISystemMessage::get_Parameters);
    // A string array goes through plain XML in the test above. What makes it fail here is the
    // target, the parameters of a message.
    EXPECT_RESULT(As<IXMLSerialize>(pair)->Serialize(parameters.get()), E_FAIL);
    EXPECT_EQ(TakeErrorDescription(), u"VT_ARRAY | VT_BSTR properties are not supported for SOAP serialization.");
}

// Money, Reals and Opaque have no place in this JSON and are left out without an error, while the
// pairs around them keep their order. An empty string array still records its value type.
TEST(PropertySet, WritesWhatJsonCanHold) {
    const auto set = SetOf({{u"Name", Variant(u"abc")},
                            {u"Money", Variant(VT_CY, LONGLONG{1})},
                            {u"Ids", ArrayOf(VT_I4, {1, 2})},
                            {u"Reals", ArrayOf(VT_R8, {1.5})},
                            {u"None", Strings({})},
                            {u"Opaque", Variant(Create<IUnknown>(CLSID_Set).get())},
                            {u"Inner", Variant(SetOf({}).get())}});
    EXPECT_EQ(JsonOf(set), R"({"type":"PropertySet","propertySetItems":["Name","abc",)"
                           R"("Ids",{"type":"array","valueType":"number","values":[1,2]},)"
                           R"("None",{"type":"array","valueType":"string","values":[]},)"
                           R"("Inner",{"type":"PropertySet","propertySetItems":[]}]})");

    // The set now contains itself. Writing it must end with an error, where following the values
    // blindly would never end.
    ASSERT_OK(set->SetProperty(u"Inner"_bstr, Variant(set.get())));
    EXPECT_RESULT(As<IJSONObjectSerialize>(set)->ToJSON(nullptr, Create<IJSONObject>(CLSID_JSONObject).get()), E_FAIL);
    // Breaks the cycle; otherwise the set would hold a reference to itself and never be freed.
    ASSERT_OK(set->RemoveProperty(u"Inner"_bstr));
}

// Type names match in either case, as PROPERTYSET and Array show. Pairs are dropped for a name
// that is no string, a bare array, an unknown value type or an unknown object. Inside "ids" just
// the element "x" is dropped, which leaves 1 and 2, and an empty number array becomes an empty
// variant.
TEST(PropertySet, ReadsTheUsablePairsOfJson) {
    constexpr auto kText =
        uR"({"type":"PROPERTYSET","propertySetItems":[5,"unnamed", "n",1, "list",[1],
        "ids",{"type":"Array","valueType":"number","values":[1,"x",2]},
        "texts",{"type":"array","valueType":"string","values":["a"]},
        "none",{"type":"array","valueType":"number","values":[]},
        "dates",{"type":"array","valueType":"date","values":[1]},
        "inner",{"type":"PropertySet","propertySetItems":[]}, "unknown",{"x":1}]})";
    // The old property must be gone after reading, which shows that the JSON replaces the contents
    // and does not add to them.
    const auto set = SetOf({{u"old", Variant(1)}});
    ASSERT_OK(ReadJson(set, kText));
    for (const char16_t* refused : {uR"({"type":"Other","propertySetItems":[]})", uR"({"type":"PropertySet"})",
                                    uR"({"type":"PropertySet","propertySetItems":["a",1,"b"]})"}) {
        // Another type, no item list, and three items, which can't form pairs. The comparison
        // after the loop also proves that these refusals left the set as the first reading made
        // it.
        EXPECT_RESULT(ReadJson(set, refused), E_FAIL);
    }
    EXPECT_TRUE(AreEqual(set, SetOf({{u"n", Variant(1)},
                                     {u"ids", ArrayOf(VT_I4, {1, 2})},
                                     {u"texts", Strings({u"a"})},
                                     {u"none", Variant()},
                                     {u"inner", Variant(SetOf({}).get())}})));

    // With this option the object {"x":1}, dropped before, is kept as a JSON object.
    ASSERT_OK(ReadJson(set, kText, SetOf({{u"UnknownAsJSONObject", Variant(true)}}).get()));
    EXPECT_TRUE(Query<IJSONObject>(Property(set, u"unknown").punkVal));
}

TEST(PropertySet, KeepsAnEmptyNameThroughJson) {
    // A name ends at a zero unit, as it does for `SetProperty`; what is left may be empty, as a name may be.
    const auto read = SetOf({});
    // In a raw string the escape stays as typed, so it is the JSON parser that turns it into a
    // zero unit. Three pairs go in and two come out: the first two have the same name, and the
    // later value, 2, wins.
    ASSERT_OK(ReadJson(read, uR"({"type":"PropertySet","propertySetItems":["\u0000lost",1,"",2,"k",3]})"));
    EXPECT_TRUE(AreEqual(read, SetOf({{u"", Variant(2)}, {u"k", Variant(3)}})));

    const auto written = SetOf({{u"", Variant(u"v")}, {u"k", Variant(1)}});
    const auto again = SetOf({});
    ASSERT_OK(ReadJson(again, ToUtf16(JsonOf(written))));
    EXPECT_TRUE(AreEqual(again, written)) << JsonOf(again);
}

/// One of each kind of value that a text form wraps or reads in a way of its own.
ComPtr<IPropertySet> SetOfWrappedValues() {
    // Both memory sweeps below start from this set and add values that matter to their own form.
    return SetOf({{u"text", Variant(u"abc")},
                  {u"texts", Strings({u"a", u"b"})},
                  {u"inner", Variant(SetOf({{u"n", Variant(1)}}).get())}});
}

/// Saves the object through an object stream into new memory, failing as the library does when memory runs out.
HRESULT SaveToMemory(IUnknown* object, ComPtr<IMemoryBlobStream>& memory) {
    ComPtr<IObjectStream> objects;
    RETURN_IF_FAILED(CreateInstanceAs(memory, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(CreateInstanceAs(objects, CLSID_ObjectStream));
    // The object stream writes into the memory stream, so the two must be joined before saving.
    // The caller keeps the memory stream and reads the bytes from it afterwards.
    RETURN_IF_FAILED(objects->putref_Stream(memory.get()));
    return objects->SaveObject(object);
}

/// S_OK when the two save the same bytes. `IClone::IsEqual` would call them unequal when memory runs out.
HRESULT CheckCopy(IUnknown* original, IUnknown* copy) {
    ComPtr<IMemoryBlobStream> expected;
    ComPtr<IMemoryBlobStream> actual;
    RETURN_IF_FAILED(SaveToMemory(original, expected));
    RETURN_IF_FAILED(SaveToMemory(copy, actual));
    // Failed saves have returned their own error above, so this result stands for a real
    // difference.
    return BytesOf(*actual) == BytesOf(*expected) ? S_OK : kWrongResult;
}

TEST(Collections, GoThroughXmlWholeOrNotAtAllWithoutMemory) {
    const auto set = SetOfWrappedValues();
    ASSERT_OK(set->SetProperty(u"stored"_bstr, Variant(Filled<IVariantVector>(CLSID_VariantVector, Variant(7)).get())));
    ASSERT_OK(set->SetProperty(u"wide"_bstr, Variant(Filled<ILongLongArray>(CLSID_LongLongArray, 1LL << 40).get())));
    const auto array = Filled<IVariantArray>(CLSID_VarArray, Variant(set.get()), Variant(u"last"));
    // The code in the sweep reports failure by HRESULT and creates its objects anew on each run.
    // The source array is built outside, where the throwing helpers may be used and no allocation
    // is refused.
    SweepAllocations([&] {
        ComPtr<IXMLSerializer> serializer;
        BString xml;
        ComPtr<IUnknown> copy;
        RETURN_IF_FAILED(CreateInstanceAs(serializer, CLSID_XMLSerializer));
        RETURN_IF_FAILED(serializer->SaveToString(array.get(), nullptr, nullptr, xml.put()));
        RETURN_IF_FAILED(serializer->LoadFromString(xml, nullptr, nullptr, copy.put()));
        return CheckCopy(array.get(), copy.get());
    });
}

TEST(Collections, GoThroughJsonWholeOrNotAtAllWithoutMemory) {
    const auto set = SetOfWrappedValues();
    ASSERT_OK(set->SetProperty(u"numbers"_bstr, ArrayOf(VT_I4, {1, 2})));
    // This option makes the reader pass over elements that are not property sets. A set lost for
    // want of memory must not be taken for one of those; the shorter copy would then fail
    // CheckCopy.
    const auto options = SetOf({{u"IgnoreMissingArrayElements", Variant(true)}});
    const auto array = Query<IJSONArraySerialize>(Filled<IPropertySetArray>(CLSID_PropertySetArray, set.get()));
    SweepAllocations([&] {
        ComPtr<IJSONArray> json;
        ComPtr<IJSONArraySerialize> copy;
        RETURN_IF_FAILED(CreateInstanceAs(json, CLSID_JSONArray));
        RETURN_IF_FAILED(CreateInstanceAs(copy, CLSID_PropertySetArray));
        RETURN_IF_FAILED(array->ToJSON(nullptr, json.get()));
        RETURN_IF_FAILED(copy->FromJSON(options.get(), json.get()));
        return CheckCopy(array.get(), copy.get());
    });
}

}  // namespace
}  // namespace vemo::test
