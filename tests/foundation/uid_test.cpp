/*
 * Drives the UID class through its COM interfaces: by text, as a binary stream, inside an XML
 * document and through late-bound calls. ValueOf turns the value into a plain string, so a missing
 * value and a GUID are compared in the same way. Several tests run a series of calls on one
 * object, and their expected results depend on what earlier calls left in it. Keep the order of
 * rows and calls when adding to them.
 */
#include "support/testing.h"
#include "vemo/server.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

constexpr StringView kGuid = u"{78FF7FA1-FB2F-11D1-94A2-080009EEBECB}";

// Any variant that is not a BSTR becomes "unset", which can't be mistaken for a GUID in braces.
String ValueOf(const ComPtr<IUID>& uid) {
    const Variant value = Get(uid, &IUID::get_Value);
    return value.vt == VT_BSTR ? String(View(value.bstrVal)) : u"unset";
}

// A single object takes all the rows in turn, so each row also shows what the last one left. A
// text without a suffix keeps the sub type: "vemoSystem.UID" still reports 3. A refused text drops
// the value, yet its suffix counts: "vemoSystem.Nothing:5" fails and leaves 5, which the two rows
// after it still see.
TEST(Uid, TakesTexts) {
    ASSERT_OK(vemoDllRegisterServer());
    const struct {
        StringView text;
        StringView value;
        LONG subType;
    } steps[] = {
        {u"{78ff7fa1-fb2f-11d1-94a2-080009eebecb}:3", kGuid, 3},
        {u"vemoSystem.UID", kGuid, 3},
        {u"retired.uid.1:-4", kGuid, -4},
        {u"vemoSystem.Nothing:5", u"unset", 5},
        {u"78FF7FA1-FB2F-11D1-94A2-080009EEBECB", u"unset", 5},
        {u"", u"unset", 5},
    };
    const auto uid = Create<IUID>(CLSID_UID);
    for (const auto& step : steps) {
        EXPECT_RESULT(uid->put_Value(Variant(step.text)), step.value == kGuid ? S_OK : E_INVALIDARG);
        EXPECT_EQ(ValueOf(uid), step.value);
        EXPECT_EQ(Get(uid, &IUID::get_SubType), step.subType);
    }
}

TEST(Uid, IsStoredIn23Bytes) {
    const auto uid = Create<IUID>(CLSID_UID);
    // A new object is saved as a byte 1 and 22 zeros, 23 bytes in all.
    EXPECT_EQ(SavedBytes(uid.get()), '\1' + std::string(22, '\0'));
    // The first three GUID fields are little-endian, so A17FFF78 is read back as 78FF7FA1, while
    // the last eight bytes keep their order.
    EXPECT_OK(LoadBytes(uid.get(), FromHex("0700 02 A17FFF78 2FFB D111 94A2080009EEBECB 09000000")));
    EXPECT_EQ(ValueOf(uid), kGuid);
    // One byte short of the full form.
    EXPECT_RESULT(LoadBytes(uid.get(), std::string(22, '\0')), E_FAIL);

    const auto copy = Create<IUID>(CLSID_UID);
    ASSERT_OK(copy->put_Value(Variant(uid.get())));
    // IPersistStream::IsDirty answers S_OK for a changed object and S_FALSE for an unchanged one.
    EXPECT_OK(As<IPersistStream>(copy)->IsDirty());
    EXPECT_TRUE(Get(uid, &IUID::Compare, copy.get()));
    ASSERT_OK(copy->Generate());
    EXPECT_FALSE(Get(uid, &IUID::Compare, copy.get()));
    // Index 15 follows the brace, eight digits, a dash, four digits and a dash. It is the version
    // digit, which is 4 for a random GUID.
    EXPECT_EQ(ValueOf(copy)[15], u'4');
}

// The out variant already holds an object, and get_Value must release it before storing the text.
// If it didn't, the count read through `held` would be 2.
TEST(Uid, ClearsTheValueThatItFills) {
    Variant value(Create<IUnknown>(CLSID_UID).get());
    const ComPtr<IUnknown> held = value.punkVal;
    ASSERT_OK(Create<IUID>(CLSID_UID)->get_Value(&value));
    held->AddRef();
    // Release returns the count that remains, so the AddRef before it makes the count readable
    // without changing it.
    EXPECT_EQ(held->Release(), 1u);
}

// Malformed text and a wrong type are errors, but an empty, nil or absent member loads as an
// object without a value.
TEST(Uid, RefusesAMalformedIdentifierInXml) {
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    const struct {
        StringView member;
        HRESULT result;
    } cases[] = {
        {u"<UID xsi:type='xsd:string'>{78FF7FA1}</UID>", E_INVALIDARG},
        {u"<UID xsi:type='xsd:int'>5</UID>", E_INVALIDARG},
        {u"<UID xsi:type='xsd:string'></UID>", S_OK},
        {u"<UID xsi:nil='true'/>", S_OK},
        {u"", S_OK},
    };
    for (const auto& c : cases) {
        // The outer UID element is the object and the inner one its value member, so only the
        // inner one varies.
        const BString xml(
            u"<UID xsi:type='t:UID' xmlns:t='urn:vemo:schemas:370' xmlns:xsd='http://www.w3.org/2001/XMLSchema' "
            u"xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>" +
            String(c.member) + u"</UID>");
        ComPtr<IUnknown> loaded;
        EXPECT_EQ(serializer->LoadFromString(xml, nullptr, nullptr, loaded.put()), c.result) << ToUtf8(c.member);
        if (c.result == S_OK) {
            EXPECT_EQ(ValueOf(As<IUID>(loaded)), u"unset");
        }
    }
}

// The suffix sets the sub type to 3, but the XML carries only the value, so the loaded object is
// back at 0.
TEST(Uid, LeavesItsSubTypeOutOfXml) {
    const auto uid = Create<IUID>(CLSID_UID);
    ASSERT_OK(uid->put_Value(Variant(String(kGuid) + u":3")));
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    const BString xml(Get(serializer, &IXMLSerializer::SaveToString, uid.get(), nullptr, nullptr));
    const auto loaded = As<IUID>(Get(serializer, &IXMLSerializer::LoadFromString, xml.get(), nullptr, nullptr));
    EXPECT_EQ(ValueOf(loaded), kGuid);
    EXPECT_EQ(Get(loaded, &IUID::get_SubType), 0);
}

TEST(Uid, IsScriptable) {
    const auto uid = Create<IDispatch>(CLSID_UID);
    UINT count = 9;
    EXPECT_RESULT(uid->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    BSTR names[] = {u"sUbTyPe"_bstr, u"Other"_bstr, u"Compare"_bstr};
    DISPID ids[3];
    EXPECT_RESULT(uid->GetIDsOfNames(GUID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    // Names match without regard to case. An unknown one gets -1, and the names around it are
    // still resolved although the call as a whole fails.
    EXPECT_EQ(std::vector(ids, ids + 3), (std::vector{2, -1, 3}));

    Variant result;
    UINT bad = 9;
    const auto invoke = [&](DISPID id, WORD flags, Variant argument = {}) {
        // The third field is the argument count: 0 for an empty variant, otherwise 1. No argument
        // is named, not even for a property put.
        DISPPARAMS parameters{&argument, nullptr, argument.vt != VT_EMPTY, 0};
        return uid->Invoke(id, GUID_NULL, 0, flags, &parameters, result.put(), nullptr, &bad);
    };
    // The text "12" is converted to a number on the way in, as the read that follows shows.
    EXPECT_OK(invoke(2, DISPATCH_PROPERTYPUT, Variant(u"12")));
    EXPECT_OK(invoke(2, DISPATCH_PROPERTYGET));
    EXPECT_EQ(result.lVal, 12);
    EXPECT_OK(invoke(3, DISPATCH_METHOD, Variant(uid.get())));
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    EXPECT_RESULT(invoke(2, DISPATCH_PROPERTYPUT, Variant(u"many")), E_INVALIDARG);
    EXPECT_EQ(bad, 0u);
    EXPECT_RESULT(invoke(1, DISPATCH_METHOD, Variant(1)), DISP_E_BADPARAMCOUNT);
    EXPECT_RESULT(invoke(0, DISPATCH_METHOD), DISP_E_TYPEMISMATCH);
    EXPECT_RESULT(invoke(4, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND);
}

}  // namespace
}  // namespace vemo::test
