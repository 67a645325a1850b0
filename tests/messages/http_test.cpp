/*
 * Checks the rules by which a list of HTTP header lines is parsed, changed and searched, and how a
 * request switches between one body and several parts. The header tests compare whole lines
 * through LinesOf, so order, spelling and blanks count as well as presence. The request test is
 * one sequence in which each step relies on the state that the steps before it left.
 */
#include "support/testing.h"
#include "vemo/collections.h"
#include "vemo/messages.h"

namespace vemo::test {
namespace {

using Lines = std::vector<String>;

Lines LinesOf(const ComPtr<IStringArray>& array) {
    Lines lines;
    for (LONG i = 0; i < Get(array, &IStringArray::get_Count); ++i)
        lines.push_back(Get(array, &IStringArray::get_Element, i));
    return lines;
}

Lines LinesOf(const ComPtr<IHttpHeaders>& headers) { return LinesOf(Get(headers, &IHttpHeaders::get_HeaderLines)); }

// Parsing belongs to another interface than the one the tests use, so the object is created by the
// first and returned by the second.
ComPtr<IHttpHeaders> HeadersOf(BSTR block) {
    const auto headers = Create<IHttpHeadersImpl>(CLSID_HttpHeaders);
    Require(headers->ParseHeaderBlock(block));
    return As<IHttpHeaders>(headers);
}

TEST(HttpHeaders, KeepsDuplicatesButOneContentType) {
    const auto headers =
        HeadersOf(u"HTTP/1.1 200 OK\r\nSet-Cookie: a\r\nContent-Type: x\r\nset-cookie : b\r\n\r\n"_bstr);
    // Replaces the existing line where it stands, although its name is in another case; the two
    // cookies are both kept.
    EXPECT_OK(headers->AddHeader(u"content-type: y"_bstr));
    EXPECT_EQ(LinesOf(headers), (Lines{u"Set-Cookie: a", u"content-type: y", u"set-cookie : b"}));
    EXPECT_EQ(Get(headers, &IHttpHeaders::get_ContentType), u"content-type: y");
    // This array is the one inside the headers and not a copy: the line added to it shows up in
    // the headers, and the removal of index 3 takes it out again.
    const auto live = Get(headers, &IHttpHeaders::get_HeaderLines);
    ASSERT_OK(live->Add(u"X: 1"_bstr));
    EXPECT_EQ(LinesOf(headers).back(), u"X: 1");
    ASSERT_OK(live->Remove(3));
    // The name is found in any case, with a colon after it here and with a blank before the colon
    // in the stored line.
    EXPECT_EQ(LinesOf(Get(headers, &IHttpHeaders::GetHeaders, u"SET-COOKIE:"_bstr)),
              (Lines{u"Set-Cookie: a", u"set-cookie : b"}));

    // Null takes the line out, and the content type then reads as empty.
    EXPECT_OK(headers->put_ContentType(nullptr));
    EXPECT_EQ(Get(headers, &IHttpHeaders::get_ContentType), u"");
    // The first line is passed over as the status line even though it looks like a header, so "A:
    // 0" is missing below. Parsing stops at the bad line but keeps what it had added: "B: 1" stays
    // and "C: 2" is never reached.
    EXPECT_RESULT(As<IHttpHeadersImpl>(headers)->ParseHeaderBlock(u"A: 0\r\nB: 1\r\nbad\r\nC: 2"_bstr), E_INVALIDARG);
    EXPECT_EQ(LinesOf(headers), (Lines{u"Set-Cookie: a", u"set-cookie : b", u"B: 1"}));
}

TEST(HttpHeaders, SplitsAndFormatsOneLine) {
    const auto headers = Create<IHttpHeaders>(CLSID_HttpHeaders);
    BString name;
    BString value;
    // The split is at the first colon, so the one inside the link stays in the value; blanks
    // around both parts are dropped.
    ASSERT_OK(headers->SplitHeader(u" Link :  <http://a> "_bstr, name.put(), value.put()));
    EXPECT_EQ(name.view(), u"Link");
    EXPECT_EQ(value.view(), u"<http://a>");
    ASSERT_OK(headers->SplitHeader(u"X-Empty:"_bstr, name.put(), value.put()));
    // An empty value comes out as null and not as an empty string.
    EXPECT_EQ(value.get(), nullptr);
    // A line needs a colon and a name in front of it.
    for (const BSTR line : {u""_bstr, u":a"_bstr, u"a"_bstr})
        EXPECT_RESULT(headers->SplitHeader(line, name.put(), nullptr), E_INVALIDARG);
    // The colon that the name already has is not doubled; without a value, the name below is
    // returned alone.
    EXPECT_EQ(Get(headers, &IHttpHeaders::FormatHeader, u"Accept:"_bstr, u"a/b"_bstr), u"Accept: a/b");
    EXPECT_EQ(Get(headers, &IHttpHeaders::FormatHeader, u"Accept"_bstr, nullptr), u"Accept");
}

TEST(HttpHeaders, NoValueCanInjectAHeader) {
    const auto headers = Create<IHttpHeaders>(CLSID_HttpHeaders);
    BString line;
    // A line break is refused in each of its forms, even alone, and so is a null character, after
    // which code that reads up to the first zero would miss the rest.
    for (const BSTR text : {u"A: 1\r\nB: 2"_bstr, u"A: 1\nB"_bstr, u"A: 1\r B"_bstr, u"A: 1\0B"_bstr}) {
        EXPECT_RESULT(headers->AddHeader(text), E_INVALIDARG);
        EXPECT_RESULT(headers->put_ContentType(text), E_INVALIDARG);
        EXPECT_RESULT(headers->FormatHeader(u"X"_bstr, text, line.put()), E_INVALIDARG);
    }
    EXPECT_RESULT(headers->FormatHeader(u"X\r\n"_bstr, u"1"_bstr, line.put()), E_INVALIDARG);
    // One line break at the very end is accepted and kept. That this is the only line below also
    // shows that none of the refused texts was added.
    EXPECT_OK(headers->AddHeader(u"A: 1\r\n"_bstr));
    EXPECT_EQ(LinesOf(headers), Lines{u"A: 1\r\n"});
}

TEST(HttpRequest, HasABodyOrParts) {
    const auto request = Create<IHttpRequest>(CLSID_HttpRequest);
    const auto other = Create<IUnknown>(CLSID_UID);
    // Held to the end of the test, so that no later body can have the same address and the last
    // comparison means something.
    const auto body = Get(request, &IHttpRequest::get_Body);
    EXPECT_EQ(Get(request, &IHttpRequest::get_Method), vemoHttpGet);
    EXPECT_RESULT(request->putref_Body(other.get()), E_INVALIDARG);
    // The parts are refused here only because the request is not multipart; the same object is
    // accepted further down.
    EXPECT_RESULT(request->putref_MultipartParts(other.get()), E_INVALIDARG);

    // 1 is not VARIANT_TRUE, which is -1. It opens the way for parts, but the body stays and the
    // method can still be set to any number.
    EXPECT_OK(request->put_IsMultipart(1));
    EXPECT_OK(request->putref_MultipartParts(other.get()));
    EXPECT_OK(request->put_Method(7));
    EXPECT_EQ(Get(request, &IHttpRequest::get_Body), body);

    // Only this value makes the full switch: the method becomes POST, the body goes, and the parts
    // set before are kept. From then on GET and a body are refused.
    EXPECT_OK(request->put_IsMultipart(VARIANT_TRUE));
    EXPECT_EQ(Get(request, &IHttpRequest::get_Method), vemoHttpPost);
    EXPECT_EQ(Get(request, &IHttpRequest::get_Body), nullptr);
    EXPECT_EQ(Get(request, &IHttpRequest::get_MultipartParts), other);
    EXPECT_RESULT(request->put_Method(vemoHttpGet), E_INVALIDARG);
    EXPECT_RESULT(request->putref_Body(body.get()), E_INVALIDARG);

    EXPECT_OK(request->put_IsMultipart(VARIANT_FALSE));
    EXPECT_EQ(Get(request, &IHttpRequest::get_MultipartParts), nullptr);
    // Switching back drops the parts but does not bring the old body back.
    EXPECT_NE(Get(request, &IHttpRequest::get_Body), body);
}

}  // namespace
}  // namespace vemo::test
