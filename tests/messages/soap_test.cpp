/*
 * Checks the SOAP message object: how it writes a call or a fault as an envelope, and how it reads
 * envelopes of its own and of other writers. Most tests fill the parameter list, write the message
 * with XmlOf, read it back with MessageOf and compare members or the body text. Others feed in
 * hand-written XML and compare how the message writes it again, which shows in one string which
 * names, namespaces, types and nil markers were understood. Outside parsers confirm the output,
 * and several tests refuse allocations or cut the input short to see what is left.
 */
#include "calls.h"
#include "support/faults.h"

namespace vemo::test {
namespace {

// The start tag is left open so that a test can add further namespace declarations or close it
// with ">". The XML declaration in front is 39 characters long, and the DOCTYPE case below cuts it
// off by that number.
const std::string kStart = R"(<?xml version="1.0" encoding="utf-8" ?>)"
                           R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/")"
                           R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
                           R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema")";

// The body may use the prefixes soap, xsi and xsd without declaring them.
std::string Envelope(const std::string& body) {
    return kStart + "><soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

std::string BodyOf(const ComPtr<ISystemMessage>& message) {
    const std::string xml = XmlOf(message);
    // The search runs from the first opening tag to the last closing tag, so a Body element inside
    // the call does not cut the result short. Both tags must be present.
    const std::size_t start = xml.find("<soap:Body>") + std::strlen("<soap:Body>");
    return xml.substr(start, xml.rfind("</soap:Body>") - start);
}

/// For jobs that see allocations refused, where a failure must come back as a result.
HRESULT Read(ISystemMessage& message, std::string_view xml) {
    ComPtr<IMemoryBlobStream> stream;
    RETURN_IF_FAILED(CreateInstanceAs(stream, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(
        stream->ImportFromMemory(reinterpret_cast<const BYTE*>(xml.data()), static_cast<ULONG>(xml.size())));
    return message.ReadXML(stream.get());
}

// Does the work of BodyOf, but returns a refused allocation as a result. The body is assigned only
// after every step has succeeded.
HRESULT WriteBody(ISystemMessage& message, std::string& body) {
    ComPtr<IMemoryBlobStream> stream;
    RETURN_IF_FAILED(CreateInstanceAs(stream, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(message.WriteXML(stream.get()));
    BYTE* block = nullptr;
    ULONG size = 0;
    RETURN_IF_FAILED(stream->ExportToMemory(&block, &size));
    const std::string_view xml(reinterpret_cast<const char*>(block), size);
    const std::size_t start = xml.find("<soap:Body>") + std::strlen("<soap:Body>");
    body = xml.substr(start, xml.rfind("</soap:Body>") - start);
    return S_OK;
}

TEST(Soap, WritesAnEnvelopeThatAnotherParserReads) {
    const auto call = NewCall(CLSID_Message);
    const Variant number(7);
    // The text is written up to its NUL, so "lost" does not show up in the envelope.
    ASSERT_OK(ParametersOf(call)->AddString(u"s"_bstr, u"<\"'&>\u00E9\0lost"_bstr));
    ASSERT_OK(As<IXMLSerializeData2>(ParametersOf(call))->AddInt64(u"n"_bstr, 1));
    // Of the values added here, only the variant is written with an xsi:type. The string and the
    // integer go out as bare text, and the null object as xsi:nil.
    ASSERT_OK(ParametersOf(call)->AddVariant(u"v"_bstr, &number));
    ASSERT_OK(ParametersOf(call)->AddObject(u"o"_bstr, nullptr));
    EXPECT_EQ(XmlOf(call), kStart + R"( xmlns:tns="urn:t" xmlns:vemo="urn:vemo:schemas:370"><soap:Body><tns:Go>)"
                                    "<s>&lt;&quot;&apos;&amp;&gt;\u00E9</s><n>1</n>"
                                    R"(<v xsi:type="xsd:int">7</v><o xsi:nil="true" />)"
                                    "</tns:Go></soap:Body></soap:Envelope>");

    // Without a namespace the call loses its tns prefix, which lets the plain path //Go/s find the
    // value.
    ASSERT_OK(call->put_NamespaceURI(nullptr));
    WriteFile(ScratchPath("call.xml"), XmlOf(call));
    EXPECT_EQ(RunCommand("xmllint --xpath 'string(//Go/s)' call.xml 2>&1"), "<\"'&>\u00E9\n");

    const auto stream = StreamOf();
    ASSERT_OK(call->put_Name(nullptr));
    // The missing name is noticed before anything is written, so the stream stays empty.
    EXPECT_RESULT(call->WriteXML(stream.get()), E_INVALIDARG);
    EXPECT_EQ(BytesOf(*stream), "");
    EXPECT_RESULT(NewCall(CLSID_Message)->WriteXML(Create<IStream>(CLSID_ObjectStream).get()), E_FAIL);
}

TEST(Soap, RefusesWhatXmlCannotHold) {
    using namespace std::literals;
    const auto call = NewCall(CLSID_Message);
    const auto parameters = ParametersOf(call);
    // XML 1.0 excludes most control characters, U+FFFE and U+FFFF, and surrogates that form no
    // pair, even if both halves are there in the wrong order.
    for (const StringView value : {u"a\x01"sv, u"\x0B"sv, u"a\xFFFE"sv, u"\xFFFF"sv, u"a\xD800"sv, u"\xDC00\xD800"sv}) {
        EXPECT_RESULT(parameters->AddString(u"s"_bstr, BString(value)), E_INVALIDARG);
        const Variant text(VT_BSTR, BString(value).detach());
        EXPECT_RESULT(parameters->AddVariant(u"v"_bstr, &text), E_INVALIDARG);
    }
    // A colon is refused as well, since a name given here has no prefix.
    for (const char* name : {"", "a b", "1x", "a<&b", "a:b"}) {
        EXPECT_RESULT(parameters->AddString(Text(name), u"v"_bstr), E_INVALIDARG) << name;
        EXPECT_RESULT(parameters->AddInteger(Text(name), 1), E_INVALIDARG) << name;
        EXPECT_RESULT(parameters->AddObject(Text(name), nullptr), E_INVALIDARG) << name;
        // An empty name is accepted here, and a message without a name fails only when it is
        // written.
        EXPECT_RESULT(call->put_Name(Text(name)), *name ? E_INVALIDARG : S_OK) << name;
        // The empty name above was accepted and took the place of "Go", which the writing further
        // down needs.
        ASSERT_OK(call->put_Name(u"Go"_bstr));
    }
    EXPECT_RESULT(call->put_NamespaceURI(u"urn:\x01"_bstr), E_INVALIDARG);
    EXPECT_RESULT(parameters->put_TypeNamespaceURI(u"urn:\xFFFF"_bstr), E_INVALIDARG);
    EXPECT_RESULT(call->put_NamespaceURI(u"urn:\xDFFF"_bstr), E_INVALIDARG);
    ASSERT_OK(parameters->AddString(u"s"_bstr, u"\xD83D\xDE00"_bstr));
    EXPECT_EQ(Get(ParametersOf(MessageOf(XmlOf(call))), &Members::GetString, 0), u"\xD83D\xDE00");
    EXPECT_RESULT(parameters->put_TypeName(u"a:b"_bstr), E_INVALIDARG);
    // One member is left, the valid surrogate pair, so none of the refused adds left anything
    // behind.
    EXPECT_EQ(Get(parameters, &Members::get_Count), 1);
}

TEST(Soap, TextComesBackUnchanged) {
    // A parser turns a raw CR or CR LF into one LF, so a CR survives only if it is written as a
    // character reference. Inside the namespace attribute the same holds for tabs and line feeds,
    // which would be read as blanks.
    const StringView texts[] = {u"a\r\nb\rc", u"\t x \n", u"\r"};
    const auto call = NewCall(CLSID_Message, u"urn:t\tu\r\n"_bstr);
    for (const StringView text : texts) ASSERT_OK(ParametersOf(call)->AddString(u"s"_bstr, BString(text)));
    const std::string xml = XmlOf(call);
    const auto read = ParametersOf(MessageOf(xml));
    for (LONG i = 0; i < std::ssize(texts); ++i) EXPECT_EQ(Get(read, &Members::GetString, i), texts[i]);

    WriteFile(ScratchPath("call.xml"), xml);
    WriteFile(ScratchPath("read.py"), R"(
import xml.etree.ElementTree as tree
call = tree.parse('call.xml').getroot()[0][0]
print(repr(call.tag), [s.text for s in call], end='')
)");
    EXPECT_EQ(RunCommand("python3 read.py"), R"('{urn:t\tu\r\n}Go' ['a\r\nb\rc', '\t x \n', '\r'])");

    // A description may hold anything; what XML cannot is left out.
    const auto fault = Create<ISystemMessage>(CLSID_Message);
    // AddString refuses such characters, but a fault must still get through, so its description
    // loses them and keeps the rest.
    ASSERT_OK(fault->SetFault(E_FAIL, ErrorOf(u"bad\x01\xFFFF\r\n").get()));
    EXPECT_EQ(FaultTextOf(MessageOf(XmlOf(fault))), u"bad\r\n");
}

TEST(Soap, VariantsKeepTheirTypes) {
    Variant bytes;
    ASSERT_OK(MakeArray(VT_UI1, std::string(100, '\xF0').data(), 100, &bytes));
    const Variant values[] = {Variant(VT_NULL, 0),  Variant(SHORT{-2}),     Variant(-3),          Variant(0.1f),
                              Variant(0.1),         Variant(VT_DATE, 1.5),  Variant(u"text"),     Variant(true),
                              Variant(VT_UI1, 200), Variant(VT_UI2, 60000), Variant(VT_UI4, ~0u), std::move(bytes)};
    const auto call = NewCall(CLSID_Message);
    const auto parameters = ParametersOf(call);
    for (const Variant& value : values) ASSERT_OK(parameters->AddVariant(u"v"_bstr, &value));
    // An empty variant, a 64-bit integer and a date far beyond the calendar are refused when they
    // are added, not when the message is written.
    for (const Variant& value : {Variant(), Variant(LONGLONG{1}), Variant(VT_DATE, 1e300)})
        EXPECT_RESULT(parameters->AddVariant(u"v"_bstr, &value), E_INVALIDARG);

    const auto read = ParametersOf(MessageOf(XmlOf(call)));
    ASSERT_EQ(Get(read, &Members::get_Count), std::ssize(values));
    for (LONG i = 0; i < std::ssize(values); ++i)
        EXPECT_EQ(Stored(Get(read, &Members::GetVariant, i)), Stored(values[i]));
}

TEST(Soap, AValueThatCannotBeReadLeavesTheVariantEmpty) {
    const auto read = ParametersOf(MessageOf(
        Envelope(R"(<a><v xsi:type="xsd:int">x</v><v xsi:type="xsd:long">1</v><v xsi:type="soap:Nothing"/></a>)")));
    LONG index = 0;
    // The results belong to the indexes 0 to 3. The list has three members, so the last one asks
    // beyond its end.
    for (const HRESULT expected : {DISP_E_TYPEMISMATCH, E_FAIL, E_XML_UNKNOWN_TYPE, E_INVALIDARG}) {
        // The variant starts with a value of its own, so VT_EMPTY afterwards proves that the
        // failing call reset it.
        VARIANT value = Variant(1).detach();
        EXPECT_RESULT(read->GetVariant(index++, &value), expected);
        EXPECT_EQ(value.vt, VT_EMPTY);
    }
    // A variant cannot be made from the xsd:long, but the same member can still be read as a
    // 64-bit integer.
    EXPECT_EQ(Get(read, &IXMLSerializeData2::GetInt64, 1), 1);
}

TEST(Soap, ReadsTypedValuesWithBlanksAroundThem) {
    // Blanks, tabs and line breaks around a value do not count. The words of a boolean do: "TRUE",
    // "yes" and "2" are all refused, whether the member is read as a variant or as a boolean.
    const auto read = ParametersOf(MessageOf(Envelope(
        "<m><v xsi:type='xsd:boolean'> true </v><v xsi:type='xsd:boolean'>\n0\t</v><v xsi:type='xsd:int'> 12 </v>"
        "<v xsi:type='xsd:double'>\n1.5 </v><v xsi:type='xsd:boolean'>TRUE</v><v xsi:type='xsd:boolean'>yes</v>"
        "<v xsi:type='xsd:boolean'>2</v></m>")));
    EXPECT_EQ(Stored(Get(read, &Members::GetVariant, 0)), Stored(Variant(true)));
    EXPECT_EQ(Stored(Get(read, &Members::GetVariant, 1)), Stored(Variant(false)));
    EXPECT_EQ(Stored(Get(read, &Members::GetVariant, 2)), Stored(Variant(12)));
    EXPECT_EQ(Stored(Get(read, &Members::GetVariant, 3)), Stored(Variant(1.5)));
    for (LONG index = 4; index < 7; ++index) {
        VARIANT value = Variant(1).detach();
        EXPECT_RESULT(read->GetVariant(index, &value), DISP_E_TYPEMISMATCH) << index;
        EXPECT_EQ(value.vt, VT_EMPTY);
        VARIANT_BOOL flag = VARIANT_TRUE;
        EXPECT_RESULT(read->GetBoolean(index, &flag), DISP_E_TYPEMISMATCH) << index;
    }
}

TEST(Soap, AMemberWithoutTextReadsAsTheEmptyText) {
    Variant none;
    // An array of no bytes must come back as an empty array, not as an empty variant.
    ASSERT_OK(MakeArray(VT_UI1, nullptr, 0, &none));
    const auto call = NewCall(CLSID_Message);
    ASSERT_OK(ParametersOf(call)->AddBinary(u"a"_bstr, &none.parray));
    ASSERT_OK(ParametersOf(call)->AddVariant(u"v"_bstr, &none));
    const auto written = ParametersOf(MessageOf(XmlOf(call)));
    EXPECT_EQ(Stored(Get(written, &Members::GetVariant, 1)), Stored(none));

    // What another writer sends for empty values.
    const auto mapper = Create<IXMLTypeMapper3>(CLSID_XMLTypeMapper);
    // Four ways to send nothing: a self-closing tag, an empty pair, a comment alone, and an empty
    // element with a type.
    const auto members = As<IXMLSerializeData3>(
        ParametersOf(MessageOf(Envelope("<m><a/><a></a><a><!--c--></a><a xsi:type='xsd:base64Binary'/></m>"))));
    const auto expect = [&]<class T, class I>(VARTYPE type, HRESULT (I::*get)(LONG, T*) noexcept, auto parse) {
        for (LONG i = 0; i < 4; ++i) {
            EXPECT_EQ(AnswerOf<T>(type, [&](T* out) { return (members.get()->*get)(i, out); }),
                      AnswerOf<T>(type, [&](T* out) { return (mapper.get()->*parse)(u""_bstr, out); }))
                << i << " " << type;
        }
    };
    expect(VT_BOOL, &Members::GetBoolean, &IXMLTypeMapper::StringToBoolean);
    expect(VT_UI1, &Members::GetByte, &IXMLTypeMapper::StringToByte);
    expect(VT_I2, &Members::GetShort, &IXMLTypeMapper::StringToShort);
    expect(VT_I4, &Members::GetInteger, &IXMLTypeMapper::StringToInteger);
    expect(VT_R4, &Members::GetFloat, &IXMLTypeMapper::StringToFloat);
    expect(VT_R8, &Members::GetDouble, &IXMLTypeMapper::StringToDouble);
    expect(VT_DATE, &Members::GetDate, &IXMLTypeMapper::StringToDate);
    expect(VT_ARRAY | VT_UI1, &Members::GetBinary, &IXMLTypeMapper::StringToBinary);
    expect(VT_I8, &IXMLSerializeData2::GetInt64, &IXMLTypeMapper2::StringToInt64);
    expect(VT_UI2, &IXMLSerializeData3::GetUInt16, &IXMLTypeMapper3::StringToUInt16);
    expect(VT_UI4, &IXMLSerializeData3::GetUInt32, &IXMLTypeMapper3::StringToUInt32);
    // Only the fourth member names its type, so it is the one read as a variant.
    EXPECT_EQ(Stored(Get(members, &Members::GetVariant, 3)), Stored(none));
}

TEST(Soap, NestedObjectsRoundTripInTheDocumentsVersion) {
    const auto inner = SetOf(u"depth"_bstr, Variant(2));
    const auto outer = SetOf(u"inner"_bstr, Variant(inner.get()));
    // The message's namespace decides the version: "urn:t" leads to the current one, 370, while
    // "urn:vemo:schemas:4" must not let 370 appear anywhere in the document.
    for (const BSTR uri : {u"urn:t"_bstr, u"urn:vemo:schemas:4"_bstr}) {
        const auto call = NewCall(CLSID_Message, uri);
        ASSERT_OK(ParametersOf(call)->AddObject(u"set"_bstr, outer.get()));
        EXPECT_EQ(XmlOf(call).find("schemas:370") != std::string::npos, View(uri) == u"urn:t");
        const auto answer = MessageOf(XmlOf(call));
        EXPECT_EQ(Get(answer, &ISystemMessage::get_NamespaceURI), View(uri));
        const auto set = Get(ParametersOf(answer), &Members::GetObject, 0, nullptr, nullptr);
        EXPECT_EQ(SavedBytes(set.get()), SavedBytes(outer.get()));
    }

    const auto parameters = ParametersOf(NewCall(CLSID_Message));
    // Now outer holds inner and inner holds outer. Adding either must end in an error rather than
    // go round without end.
    ASSERT_OK(inner->SetProperty(u"loop"_bstr, Variant(outer.get())));
    EXPECT_RESULT(parameters->AddObject(u"set"_bstr, outer.get()), E_FAIL);
    // Taking the property out also breaks the circle of references, which would otherwise keep
    // both objects alive.
    ASSERT_OK(inner->RemoveProperty(u"loop"_bstr));
    // The parameter list itself stands in for an object that cannot be serialised.
    EXPECT_RESULT(parameters->AddObject(u"set"_bstr, parameters.get()), E_INVALIDARG);
    EXPECT_EQ(Get(parameters, &Members::get_Count), 0);
}

/// Only the current version can hold it. It writes the flag that it was handed.
struct Novelty final : Implements<IXMLSerialize, IXMLVersionSupport> {
    HRESULT Serialize(Members* data) noexcept override {
        // The flag was set on the caller's list, not on the data given to this object. Writing its
        // value into the document shows whether it was passed on.
        return data->AddBoolean(u"flag"_bstr, Get(data, &Members::GetFlag, u"f"_bstr));
    }
    HRESULT Deserialize(Members*) noexcept override { return E_FAIL; }
    HRESULT get_MinNamespaceSupported(BSTR* uri) noexcept override { return CopyOut(u"urn:vemo:schemas:370", uri); }
};

TEST(Soap, AnObjectGetsTheFlagsAndIsLeftOutOfAnOlderDocument) {
    // Under version 3 the add still succeeds, but the object asks for at least 370 and nothing is
    // written for it.
    for (const auto& [uri, body] : {std::pair{u"urn:vemo:schemas:370", "<tns:Go><o><flag>true</flag></o></tns:Go>"},
                                    {u"urn:vemo:schemas:3", "<tns:Go></tns:Go>"}}) {
        const auto call = NewCall(CLSID_Message, BString(uri));
        const auto parameters = ParametersOf(call);
        ASSERT_OK(parameters->SetFlag(u"f"_bstr, VARIANT_TRUE));
        EXPECT_OK(parameters->AddObject(u"o"_bstr, Make<Novelty>()->AsUnknown()));
        EXPECT_EQ(BodyOf(call), body);
    }
}

TEST(Soap, DecodesAnotherWritersStyle) {
    // The header holds elements named like the parts of an envelope, and neither may be taken for
    // the body. The call is the first element in the body, so the multiRef after it is ignored.
    // The nil markers come in the 2001 and the 1999 spelling. One type has a prefix that is
    // declared nowhere, and one member rebinds the prefix s.
    const auto answer = MessageOf(R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"
        xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:old="http://www.w3.org/1999/XMLSchema-instance"
        xmlns:s="http://www.w3.org/2001/XMLSchema">
      <Header><Header/><Body>decoy</Body></Header>
      <Body>
        <m:Price xmlns:m="urn:m" xmlns="">
          <absent i:nil="true" i:type="s:int"><x>1</x></absent>
          <m:Price i:nil="false" i:type="s:token">a<![CDATA[<]]><!-- c -->&#98;</m:Price>
          <p:nil xmlns:p="urn:p" old:null="1"/>
          <p:outer xmlns:p="urn:p" xmlns:s="urn:s" i:type="s:T"> <p:inner i:type="unbound:U"/> </p:outer>
          <last i:type="s:byte">-1</last>
          <ref href="#1"/>
        </m:Price>
        <multiRef id="1"><x>1</x></multiRef>
      </Body>
    </Envelope>)");
    // The member "absent" is gone from the list, while the bare nil element stays as a nil. The
    // undeclared prefix is dropped from its type, which leaves "U", and the href does not survive.
    EXPECT_EQ(BodyOf(answer), R"(<tns:Price><tns:Price xsi:type="xsd:token">a&lt;b</tns:Price>)"
                              R"(<ns1:nil xmlns:ns1="urn:p" xsi:nil="true" />)"
                              R"(<ns2:outer xmlns:ns2="urn:p" xmlns:ns3="urn:s" xsi:type="ns3:T">)"
                              R"(<ns2:inner xsi:type="U"></ns2:inner></ns2:outer>)"
                              R"(<last xsi:type="xsd:byte">-1</last><ref></ref></tns:Price>)");
    // With "absent" left out, index 3 is "last". An xsd:byte can be negative and VT_UI1 cannot, so
    // the value comes as VT_I2.
    EXPECT_EQ(Get(ParametersOf(answer), &Members::GetVariant, 3).vt, VT_I2);

    // The inner Price stays in urn:m, which the message's namespace no longer covers, so it needs
    // a declaration of its own. The first writing used up ns1 to ns3, and the numbering goes on
    // with ns4.
    ASSERT_OK(answer->put_NamespaceURI(u"urn:new"_bstr));
    EXPECT_TRUE(BodyOf(answer).starts_with(R"(<tns:Price><ns4:Price xmlns:ns4="urn:m")"));
}

TEST(Soap, ReadsEachNameByTheDeclarationsWhereItStands) {
    // The names of the envelope come again under other declarations, and plain names under a default: a decoder that
    // kept what a name stood for from one tag to the next would take a decoy for the body, or a member for the body.
    const auto answer = MessageOf(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)"
                                  R"(<s:Header><s:Body xmlns:s="urn:decoy"><Go/></s:Body><s:Body/></s:Header>)"
                                  R"(<s:Body><s:Go xmlns:s="urn:call"><s:Body>1</s:Body><s:Header>2</s:Header>)"
                                  R"(<a xmlns="urn:a"><a>3</a></a><a>4</a></s:Go></s:Body></s:Envelope>)");
    // The elements Body and Header inside the call belong to urn:call, so they have to come out as
    // ordinary members.
    EXPECT_EQ(Get(answer, &ISystemMessage::get_Name), u"Go");
    EXPECT_EQ(Get(answer, &ISystemMessage::get_NamespaceURI), u"urn:call");
    EXPECT_EQ(BodyOf(answer), R"(<tns:Go><tns:Body>1</tns:Body><tns:Header>2</tns:Header>)"
                              R"(<ns1:a xmlns:ns1="urn:a"><ns1:a>3</ns1:a></ns1:a><a>4</a></tns:Go>)");
}

TEST(Soap, TellsEachOfManyNamesAndTypesItsOwn) {
    // More than the decoder keeps at hand, twice over, and some longer than any it keeps.
    std::string body = "<m";
    // Seven prefixes, p0 to p6, are bound to urn:0 to urn:6 and shared out among the members by i
    // % 7.
    for (int k = 0; k < 7; ++k) body += " xmlns:p" + std::to_string(k) + "='urn:" + std::to_string(k) + "'";
    body += ">";
    std::string expected = "<m>";
    int declarations = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            const std::string number = std::to_string(i);
            // Every fiftieth name gets 80 extra characters, the other multiples of ten get 40. For
            // i = 50 the name is "n50" with 80 times "x", the type is "t50", and the namespace is
            // urn:1, as 50 % 7 is 1.
            const std::string name = "n" + number + std::string(i % 50 == 0 ? 80 : i % 10 == 0 ? 40 : 0, 'x');
            const std::string type = "t" + number + std::string(i % 30 == 0 ? 40 : 0, 'y');
            const std::string uri = "urn:" + std::to_string(i % 7);
            // A declaration ends with its element, so each member needs a new one and the number
            // keeps rising: i = 50 gets ns51 in the first round and ns351 in the second.
            const std::string prefix = "ns" + std::to_string(++declarations);
            body +=
                "<" + name + " xsi:type='p" + std::to_string(i % 7) + ":" + type + "'>" + number + "</" + name + ">";
            expected += "<" + name + " xmlns:" + prefix + "=\"" + uri + "\" xsi:type=\"" + prefix + ":" + type + "\">" +
                        number + "</" + name + ">";
        }
    }
    EXPECT_EQ(BodyOf(MessageOf(Envelope(body + "</m>"))), expected + "</m>");
}

TEST(Soap, TakesOnlyTheNamesOfTheSchemaInstanceForMarkers) {
    // Names that end as a marker does, or begin as one, or stand in another namespace or in none, mark nothing.
    const auto answer = MessageOf(R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"
        xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:old="http://www.w3.org/1999/XMLSchema-instance"
        xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:x="urn:x"><Body><m xmlns="">
          <a i:xtype="s:int" i:anil="true" i:xnull="1" i:types="s:int" i:nils="1" i:nulls="1">1</a>
          <b type="s:int" nil="true" null="1" x:type="s:int" x:nil="true" x:null="1">2</b>
          <c old:type="s:int" old:nil="1" xmlns:xnil="urn:xnil" xnil:type="s:int">3</c>
          <d i:null="1"/><e old:null="true"/><f i:Nil="true" i:Type="s:int" i:NULL="1">4</f>
          <g xmlns:p="http://www.w3.org/2001/XMLSchema-instance" p:type="s:byte">5</g>
        </m></Body></Envelope>)");
    // Only d and e are nil and only g has a type. From the 1999 namespace "null" counts, but
    // neither "nil" nor "type" does. Case matters, as f shows, while the prefix does not: g uses
    // another one for the same namespace.
    EXPECT_EQ(BodyOf(answer), R"(<m><a>1</a><b>2</b><c>3</c><d xsi:nil="true" /><e xsi:nil="true" />)"
                              R"(<f>4</f><g xsi:type="xsd:byte">5</g></m>)");
}

TEST(Soap, ReadsEachTypeByTheDeclarationsWhereItStands) {
    // One element name with one type text, whose prefix is bound anew between them, and one name with types in turn.
    const auto answer = MessageOf(Envelope(R"(<m xmlns:p="urn:1"><v xsi:type="p:T">1</v><v xsi:type="p:T">2</v>)"
                                           R"(<o xmlns:p="urn:2"><v xsi:type="p:T">3</v></o><v xsi:type="p:T">4</v>)"
                                           R"(<w xsi:type="xsd:int">5</w><w xsi:type="xsd:string">6</w>)"
                                           R"(<w xsi:type="xsd:int">7</w><w xsi:type="p:T">8</w></m>)"));
    // The third value is in urn:2 and the fourth is back in urn:1, although the text "p:T" is the
    // same. What was worked out for a type text must therefore be given up where a declaration
    // begins and again where it ends.
    EXPECT_EQ(BodyOf(answer),
              R"(<m><v xmlns:ns1="urn:1" xsi:type="ns1:T">1</v><v xmlns:ns2="urn:1" xsi:type="ns2:T">2</v>)"
              R"(<o><v xmlns:ns3="urn:2" xsi:type="ns3:T">3</v></o>)"
              R"(<v xmlns:ns4="urn:1" xsi:type="ns4:T">4</v><w xsi:type="xsd:int">5</w>)"
              R"(<w xsi:type="xsd:string">6</w><w xsi:type="xsd:int">7</w>)"
              R"(<w xmlns:ns5="urn:1" xsi:type="ns5:T">8</w></m>)");
}

TEST(Soap, ReadsFaults) {
    // The first code has blanks around it and an "e" written as a reference, and must still be
    // read as soap:client. The nested faultstring belongs to the detail and does not replace the
    // real one. The second case differs from the first only in upper and lower case, and that
    // alone turns the code into the general E_FAIL.
    const struct {
        const char* content;
        HRESULT code;
        const char16_t* text;
    } cases[] = {
        {"\n <faultcode> soap:cli&#101;nt </faultcode>\n <faultstring>FILE NOT FOUND</faultstring>\n"
         " <detail>more<faultstring>nested</faultstring></detail>",
         E_HTTP_NOT_FOUND, u"FILE NOT FOUND"},
        {"<faultcode>soap:Client</faultcode><faultstring>file not found</faultstring>", E_FAIL, u"file not found"},
        {"<faultcode>client</faultcode>", E_FAIL, u""},
    };
    for (const auto& [content, code, text] : cases) {
        const auto fault = MessageOf(Envelope(std::string("<soap:Fault>") + content + "</soap:Fault>"));
        EXPECT_RESULT(Get(fault, &ISystemMessage::get_FaultCode), code);
        EXPECT_EQ(FaultTextOf(fault), text);
        // Reading a good answer into the same message must clear the fault of the one before.
        ASSERT_OK(fault->ReadXML(StreamOf(Envelope("<Fine/>")).get()));
        EXPECT_OK(Get(fault, &ISystemMessage::get_FaultCode));
    }
}

TEST(Soap, TheFormFollowsTheFaultCode) {
    const auto message = NewCall(CLSID_Message);
    EXPECT_RESULT(message->SetFault(E_FAIL, nullptr), E_POINTER);
    // A failure code turns the whole body into a fault, and the call with its namespace
    // declarations is not written.
    ASSERT_OK(message->SetFault(E_ABORT, ErrorOf(u"a < b").get()));
    EXPECT_EQ(XmlOf(message), Envelope("<soap:Fault><faultcode>soap:client</faultcode><faultstring>a &lt; b"
                                       "</faultstring><detail></detail></soap:Fault>"));
    // A success code brings the call back, and its name is still there.
    ASSERT_OK(message->SetFault(S_OK, ErrorOf(u"").get()));
    EXPECT_EQ(BodyOf(message), "<tns:Go></tns:Go>");
}

TEST(Soap, RefusesWhatIsNoEnvelope) {
    const auto message = Create<ISystemMessage>(CLSID_Message);
    // Well-formed XML that is no envelope gets an error code and a description of its own. The
    // inputs below end in the general E_FAIL.
    EXPECT_RESULT(message->ReadXML(StreamOf("<html/>").get()), E_NOT_A_SOAP_RESPONSE);
    EXPECT_EQ(TakeErrorDescription(), u"The returned message is not a SOAP response.");
    // Among these are a prefix used after its element has ended, an empty namespace for a prefix,
    // a new binding for the reserved prefix xml, and two attributes that become the same name once
    // p and q are resolved to one namespace. The DOCTYPE must stand before the root, and an XML
    // declaration may only stand at the very start, so the one from kStart is cut off there.
    for (const std::string& xml :
         {std::string(), std::string("<Body xmlns='http://schemas.xmlsoap.org/soap/envelope/'/>"),
          kStart + "><other/></soap:Envelope>", kStart + "><soap:Header/><soap:Header/></soap:Envelope>",
          Envelope("<a><b></a>"), Envelope("<a><p:b xmlns:p='u'/><p:b/></a>"), Envelope("<a p:b=''/>"),
          Envelope("<soap:a:b/>"), Envelope("<:a/>"), Envelope("<a xmlns:p=''/>"), Envelope("<a xmlns:xml='u'/>"),
          Envelope("<a b='' b=''/>"), Envelope("<a xmlns:p='u' xmlns:q='u' p:b='' q:b=''/>"),
          "<!DOCTYPE a [<!ENTITY e 'x'>]>" + Envelope("<a/>").substr(39)}) {
        EXPECT_RESULT(message->ReadXML(StreamOf(xml).get()), E_FAIL) << xml;
    }
}

TEST(Soap, AnAnswerCutShortKeepsTheMembersReadBeforeTheCut) {
    // The members still open at the cut have the children that they had by then.
    const auto message = Create<ISystemMessage>(CLSID_Message);
    const std::string whole = Envelope("<Go><a>1</a><b><c>2</c><d><e>3</e></d></b><f>4</f></Go>");
    // The input ends right after "</e>", with d, b and Go still open. Two members are counted, a
    // and b, since f was never reached.
    EXPECT_RESULT(message->ReadXML(StreamOf(whole.substr(0, whole.find("</d>"))).get()), E_FAIL);
    EXPECT_EQ(Get(ParametersOf(message), &Members::get_Count), 2);
    // A message needs a name to be written, so the test sets one and does not depend on what the
    // failed read left.
    ASSERT_OK(message->put_Name(u"Go"_bstr));
    EXPECT_EQ(BodyOf(message), "<Go><a>1</a><b><c>2</c><d><e>3</e></d></b></Go>");
}

TEST(Soap, AListOfADecodedAnswerTakesNewMembers) {
    const auto message = MessageOf(Envelope("<Go><a>1</a><b><c>2</c></b><a>3</a></Go>"));
    const auto parameters = ParametersOf(message);
    std::string added;
    // The 40 new members share seven names, which makes the list hold many members with the same
    // name.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "n" + std::to_string(i % 7);
        ASSERT_OK(parameters->AddString(Text(name), Text("v" + std::to_string(i))));
        added.append("<").append(name).append(">v").append(std::to_string(i)).append("</").append(name).append(">");
    }
    EXPECT_EQ(Get(parameters, &Members::get_Count), 43);
    EXPECT_EQ(Get(parameters, &Members::GetString, 2), u"3");
    EXPECT_EQ(Get(parameters, &Members::GetString, 42), u"v39");
    // Find returns the first member of a name. Three members were read, so n0 is at 3 and n6 at 9,
    // although n6 comes again at 16.
    EXPECT_EQ(Get(parameters, &Members::Find, u"n6"_bstr), 9);
    ASSERT_OK(message->put_Name(u"Go"_bstr));
    const std::string body = "<Go><a>1</a><b><c>2</c></b><a>3</a>" + added + "</Go>";
    EXPECT_EQ(BodyOf(message), body);
    EXPECT_EQ(BodyOf(MessageOf(Envelope(body))), body);
}

// A refused allocation ends the one call that needed it; the tree and its table of texts go on as before.
TEST(Soap, ATreeGoesOnAfterARefusedAllocation) {
    const std::string call = "<Go><a>1</a></Go>";
    const auto job = [&] {
        ComPtr<ISystemMessage> message;
        RETURN_IF_FAILED(CreateInstanceAs(message, CLSID_Message));
        RETURN_IF_FAILED(Read(*message, Envelope(call)));
        ComPtr<Members> parameters;
        RETURN_IF_FAILED(message->get_Parameters(parameters.put()));
        // Enough new texts that the table of them grows more than once.
        HRESULT first = S_OK;
        std::string body = "<a>1</a>";
        for (int i = 0; i < 600; ++i) {
            // The 600 adds use 300 different texts, so the second half asks for texts that the
            // tree should have already.
            const std::string value = "t" + std::to_string(i % 300);
            const HRESULT added = parameters->AddString(Text("m"), Text(value));
            // The expected body grows only by the members that were really added, so it stays
            // right when one in the middle is refused.
            if (SUCCEEDED(added)) body += "<m>" + value + "</m>";
            // Keeps the first failure but lets the loop run on, because the adds after it are what
            // the test is about.
            if (SUCCEEDED(first)) first = added;
        }
        RETURN_IF_FAILED(message->put_Name(u"Go"_bstr));
        std::string written;
        RETURN_IF_FAILED(WriteBody(*message, written));
        // The content is compared even after a failed add. Only if it is right does that failure
        // become the result of the job.
        return written == "<Go>" + body + "</Go>" ? first : kWrongResult;
    };
    // One run without refusals comes first, so that a plain mistake in the job shows up by itself.
    ASSERT_OK(job());
    SweepAllocations(job);
}

// Whatever allocation is refused while an answer is read, each member that it keeps is where the answer put it.
TEST(Soap, AnAnswerCutShortByARefusedAllocationKeepsItsShape) {
    // Each element of the chain ends at the very end, so that its list of children is made after all the others'.
    std::string open;
    std::string close;
    for (int i = 0; i < 30; ++i) {
        open += "<p" + std::to_string(i) + ">";
        for (int leaf = 0; leaf < 100; ++leaf) open += "<v>x</v>";
        // The closing tags are put in front of one another, so the innermost element closes first.
        close.insert(0, "</p" + std::to_string(i) + ">");
    }
    const std::string call = "<Go>" + open + close + "</Go>";
    const auto job = [&] {
        ComPtr<ISystemMessage> message;
        RETURN_IF_FAILED(CreateInstanceAs(message, CLSID_Message));
        // The result is kept and not returned at once, because the message has to be written and
        // looked at after a failed read too.
        const HRESULT read = Read(*message, Envelope(call));
        RETURN_IF_FAILED(message->put_Name(u"Go"_bstr));
        std::string body;
        RETURN_IF_FAILED(WriteBody(*message, body));
        if (SUCCEEDED(read)) return body == call ? S_OK : kWrongResult;
        // Whatever was kept, each leaf is still inside its own element of the chain.
        const std::size_t firstEnd = body.find("</p");
        return firstEnd == std::string::npos || body.find("<v>", firstEnd) == std::string::npos ? read : kWrongResult;
    };
    ASSERT_OK(job());
    SweepAllocations(job);
}

TEST(Soap, AListOutlivesItsMessageAndTheNextParse) {
    auto message = NewCall(CLSID_Message, u"urn:vemo:schemas:4"_bstr);
    const auto list = ParametersOf(message);
    ASSERT_OK(list->AddInteger(u"n"_bstr, 5));
    // Reading gives the message a new list. The one held here must keep its member, even after the
    // message is released below.
    ASSERT_OK(message->ReadXML(StreamOf(Envelope("<a/>")).get()));
    EXPECT_EQ(Get(ParametersOf(message), &Members::get_Count), 0);
    EXPECT_NE(Get(ParametersOf(message), &Members::get_Properties), nullptr);
    message.reset();
    EXPECT_EQ(Get(list, &Members::GetInteger, 0), 5);
}

TEST(Soap, DepthCostsNoStack) {
    std::string nest;
    for (const char* tag : {"<a>", "</a>"}) {
        // First come 200,000 opening tags, then as many closing ones. Code that called itself once
        // per level, in reading, writing or releasing, would run out of stack.
        for (int i = 0; i < 200'000; ++i) nest += tag;
    }
    // The comparison stands inside EXPECT_TRUE so that a failure does not print two texts of 1.4
    // million characters.
    EXPECT_TRUE(BodyOf(MessageOf(Envelope(nest))) == nest);
}

TEST(Soap, TheAlternativeSerializerReadsOneObject) {
    const auto serializer = Create<IXMLSerializerAlt>(CLSID_XMLSerializerAlt);
    const BSTR ours = u"urn:vemo:schemas:370"_bstr;
    const BSTR untyped = u"<a><Int>4</Int><Int>5</Int></a>"_bstr;
    const BSTR typed =
        u"<a xmlns:i='http://www.w3.org/2001/XMLSchema-instance' xmlns:v='urn:vemo:schemas:370'"
        u" i:type='v:ArrayOfString'><String>x</String></a>"_bstr;
    // The type name given here serves a document that names none. The second document names
    // ArrayOfString itself, and that wins over ArrayOfInt.
    const auto load = [&](BSTR xml) {
        return Get(serializer, &IXMLSerializerAlt::LoadFromString, xml, u"ArrayOfInt"_bstr, ours);
    };
    EXPECT_EQ(Get(load(untyped), &ILongArray::get_Element, 1), 5);
    EXPECT_EQ(Get(load(typed), &IStringArray::get_Element, 0), u"x");

    ComPtr<IUnknown> object;
    EXPECT_RESULT(serializer->LoadFromString(untyped, nullptr, ours, object.put()), E_INVALIDARG);
    EXPECT_RESULT(serializer->LoadFromString(nullptr, u"T"_bstr, ours, object.put()), E_INVALIDARG);
    EXPECT_RESULT(serializer->LoadFromString(u"<a>"_bstr, u"T"_bstr, ours, object.put()), E_FAIL);
}

TEST(Soap, SurvivesFailedAllocations) {
    // The set is made outside the job, so the refused allocations fall on the message, its list
    // and the streams.
    const auto set = SetOf(u"n"_bstr, Variant(2));
    const auto roundTrip = [&] {
        ComPtr<ISystemMessage> message;
        ComPtr<Members> parameters;
        ComPtr<IStream> stream;
        RETURN_IF_FAILED(CreateInstanceAs(message, CLSID_Message));
        RETURN_IF_FAILED(CreateInstanceAs(stream, CLSID_MemoryBlobStream));
        RETURN_IF_FAILED(message->put_Name(u"Go"_bstr));
        RETURN_IF_FAILED(message->get_Parameters(parameters.put()));
        RETURN_IF_FAILED(parameters->AddObject(u"set"_bstr, set.get()));
        RETURN_IF_FAILED(message->WriteXML(stream.get()));
        // The same stream is written and then read, so it has to go back to its start in between.
        RETURN_IF_FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        RETURN_IF_FAILED(message->ReadXML(stream.get()));
        // The list has to be fetched again, since the one from before the read still holds the old
        // members.
        RETURN_IF_FAILED(message->get_Parameters(parameters.put()));
        Variant value;
        RETURN_IF_FAILED(parameters->GetVariant(0, &value));
        return Query<IPropertySet>(ObjectOf(value)) ? S_OK : kWrongResult;
    };
    ASSERT_OK(roundTrip());
    SweepAllocations(roundTrip);
}

}  // namespace
}  // namespace vemo::test
