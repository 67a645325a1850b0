/*
 * Checks the HTML sanitiser in its two roles: Sanitize rewrites a text so that only allowed markup
 * is left, and IsClean judges a text that will be used unchanged. The tables fix the exact output,
 * without and with repair, and the verdicts. AddAllowedElement changes the sanitiser for later
 * calls, so the fixture makes a new one for each of its tests. The random test passes what either
 * method lets through to FindOffence, which reads it as an HTML5 parser would.
 */
#include <random>

#include "html_oracle.h"
#include "support/faults.h"
#include "support/testing.h"
#include "vemo/messages.h"

namespace vemo::test {
namespace {

struct Sanitiser : testing::Test {
    // The text goes in as UTF-8, is converted to UTF-16 for the call, and the answer is converted
    // back.
    std::string Sanitize(std::string_view text, VARIANT_BOOL repair = VARIANT_FALSE) const {
        return ToUtf8(Get(sanitiser, &IXssPrevention::Sanitize, BString(ToUtf16(text)), repair));
    }
    bool IsClean(std::string_view text) const {
        return Get(sanitiser, &IXssPrevention::IsClean, BString(ToUtf16(text)));
    }

    ComPtr<IXssPrevention> sanitiser = Create<IXssPrevention>(CLSID_XssPrevention);
};

using Rewrite = std::pair<const char*, const char*>;

TEST_F(Sanitiser, WritesAllowedMarkupInOneFormAndDropsTheRest) {
    // A dropped tag must not let its surroundings join into a new one: "<scr<x>" goes as one tag
    // and leaves "ipt>", which is plain text. A scheme that is not allowed becomes "#", and
    // "/p?t=1:2" counts as having one, since a colon follows. In "javascript&#58;x" the ampersand
    // is escaped, so a browser sees no colon there. A tag that never ends has its "<" escaped.
    constexpr Rewrite kCases[] = {
        {"", ""},
        {"<B onclick='x()'>bold</B>", "<b>bold</b>"},
        {"<script>alert(1)</script><>", "alert(1)"},
        {"<x><scr<x>ipt>alert(1)</scr<x>ipt>", "ipt>alert(1)ipt>"},
        {"<a: href-=x on:='y'>z</a->", "<a>z</a>"},
        {"<!--><script>--><!--x--!><i>-->", "<!--&gt;&lt;script&gt;--><!--x--!&gt;&lt;i&gt;-->"},
        {"<br><span/><b/></br>", "<br /><span /><b></b>"},
        {"<i><b>x", "<i><b>x</i></b>"},
        {"</b><b>x</b>", "<b>x</b>"},
        {"<b>x</b></b><b>y", "<b>x</b><b>y</b>"},
        {"<img src=a.png\nALT='a \"b\" src=c' border/>", R"(<img alt="a &quot;b&quot; src=c" src="a.png" />)"},
        {"<a href='vbscript:x'>y</a>", R"(<a href="#:x">y</a>)"},
        {"<p style='background:url(javascript:x)'>", R"-(<p style="background:url(javascript:x)"></p>)-"},
        {"<a href=/p?t=1:2 href=HTTP://h/?a=1&b=2&amp;c>", R"(<a href="#:2" href="HTTP://h/?a=1&amp;b=2&amp;c"></a>)"},
        {"<a href='javascript&#58;x'>", R"(<a href="javascript&amp;#58;x"></a>)"},
        {"<!-- a > b\n<i> & -->", "<!-- a &gt; b\n&lt;i&gt; &amp; -->"},
        {"x < y & \"z\"", "x < y & \"z\""},
        {"<b><img src=x onerror=alert(1) </", "<b>&lt;img src=x onerror=alert(1) &lt;/</b>"},
    };
    for (const auto& [text, expected] : kCases) EXPECT_EQ(Sanitize(text), expected) << text;
    // Repair needs exactly VARIANT_TRUE, which is -1. With 1 the text stays whole, while a repair
    // would leave "x ".
    EXPECT_EQ(Sanitize("x < y", 1), "x < y");
}

TEST_F(Sanitiser, RepairCompletesBracketsRemovesEmptyElementsAndEscapes) {
    // An unfinished tag gets its ">" before the next "<", at a line break or at the end: "<b<i\nx"
    // becomes "<b><i>\nx". So "x < y" ends in the tag "< y>", which is then dropped. A missing "<"
    // is added too, as in "<u>b>x", but a ">" with no name before it goes. Of the references here,
    // "&amp;" and "&LT;" stay, while "&nbsp;" has its ampersand escaped.
    constexpr Rewrite kCases[] = {
        {"x < y", "x "},
        {"x <b", "x "},
        {"<b/></b><i><a href=x></a></i><a><b></b></a>", "<a></a>"},
        {">a\n>b", "a\nb"},
        {"<b<i\nx", "<b><i>\nx</i></b>"},
        {"<u>b>x", "<u><b>x</b></u>"},
        {R"(Tom & "Jerry" &amp; &nbsp;<p style="a&b">"&LT;)",
         R"(Tom &amp; &quot;Jerry&quot; &amp; &amp;nbsp;<p style="a&amp;b">&quot;&LT;</p>)"},
    };
    for (const auto& [text, expected] : kCases) EXPECT_EQ(Sanitize(text, VARIANT_TRUE), expected) << text;
}

TEST_F(Sanitiser, IsCleanReadsTagsAsABrowserDoes) {
    for (const char* text :
         {"", "x < y & z", "</b><i></i x>", "<!-- a\n<b -->", "<td nowrap\nwidth=1 align='a'style=\"b\"/>",
          "<a href=\"https://h/?a=1&b=2\">", "<a href=/p?a=1>", "<a href='&#104;ttp&colon;//h'>"}) {
        EXPECT_TRUE(IsClean(text)) << text;
    }
    // A reference works without its semicolon, so "&#58x" is a colon followed by "x". A ">" inside
    // quotes does not end a tag, and a quote inside an unquoted value is an ordinary character. A
    // vertical tab is no blank in HTML, so it stays part of the value, and the onerror after it is
    // an attribute of its own.
    for (const char* text : {"<>",
                             "</script>",
                             "<b-x>",
                             "<!-- a > b -->",
                             "<!-->",
                             "<img src=x onerror=alert(1) ",
                             "<img\nonerror=x>",
                             "<img onerror = x>",
                             "<a href = 'javascript:x'>",
                             "<img alt=\">\" onerror=x>",
                             "<img onerror>",
                             "<a href='vbscript:x'>",
                             "<a href=javascript&#58x>",
                             "<a href='javascript&#X3a;x'>",
                             "<a href='javascript&colon;x'>",
                             "<img alt=a\"b onerror=x alt=\"c>",
                             "<img alt=a\vsrc='b onerror=x'>",
                             "<img\vsrc=a>",
                             "</b x=\">",
                             "<a->",
                             "<a:>",
                             "<img src-=a>",
                             "<a xlink:href=a>",
                             "</p-menu>",
                             "</a:>"}) {
        EXPECT_FALSE(IsClean(text)) << text;
    }
}

TEST_F(Sanitiser, AnAddedElementIsAContainerWithoutAttributes) {
    EXPECT_RESULT(sanitiser->AddAllowedElement(nullptr), E_INVALIDARG);
    EXPECT_OK(sanitiser->AddAllowedElement(u"Marquee"_bstr));
    // Span is allowed from the start, where "<span/>" is written as "<span />". Adding it makes it
    // a container with a closing tag, and it keeps its style attribute.
    EXPECT_OK(sanitiser->AddAllowedElement(u"span"_bstr));
    EXPECT_EQ(Sanitize("<marquee loop=1/>x"), "<marquee>x</marquee>");
    EXPECT_EQ(Sanitize("<span style=a />"), R"(<span style="a"></span>)");
    EXPECT_TRUE(IsClean("<MARQUEE>"));
    EXPECT_FALSE(IsClean("<marquee loop=1>"));
}

TEST_F(Sanitiser, NothingButItsClosingTagEndsAnAddedRawTextElement) {
    EXPECT_OK(sanitiser->AddAllowedElement(u"textarea"_bstr));
    // Inside a textarea a browser looks for nothing but the closing tag, even within what looks
    // like a quoted value. Sanitize must escape that "<", and IsClean must refuse the text.
    const char* inValue = R"(<textarea><img alt="</textarea a='">)";
    EXPECT_EQ(Sanitize(inValue), R"(<textarea><img alt="&lt;/textarea a='" /></textarea>)");
    EXPECT_FALSE(IsClean(inValue));
    EXPECT_FALSE(IsClean("<textarea><!-- </textarea a=' -->"));
    EXPECT_TRUE(IsClean("<textarea></textarea>"));
}

TEST_F(Sanitiser, AnHtml5ParserFindsNothingForbiddenInWhatPasses) {
    // The oracle has to recognise known offences first, or its empty answers below would prove
    // nothing.
    ASSERT_EQ(FindOffence("<img src=x onerror=y "), "attribute onerror");
    ASSERT_EQ(FindOffence("<a href=' Java&Tab;script&#58;x'>"), "scheme javascript");

    // clang-format off
    const std::vector<std::string> pieces = {
        "<", ">", ">", ">", "<a ", "<a href=", "<img ", "<img alt=", "<img src=", "<b", "<b>", "</b>", "</a", "<table>",
        "<td ", "<script", "<svg", "<!--", "-->", "--!>", "<!", "<?", "\"", "\"", "'", "'", "=", "/", " ", " ", "\n",
        "\v", "\f", "`", std::string(1, '\0'), "\u00A0", "x", " alt=", " href=", " onerror=x", "javascript", "http", ":",
        "&#58", "&#x3A;", "&colon;", "&Tab;", "&", ";", "-", "--", "<svg>", "<style>", "</style ", "<title>",
        "</title", "<![CDATA[", "]]>"};
    // clang-format on
    std::mt19937 random(7);
    // Counts the accepted texts that contain "=". Without enough of them the checks on accepted
    // texts would hardly touch attributes.
    int cleanWithAttributes = 0;
    std::set<std::string> added;
    for (int round = 0; round < 30'000; ++round) {
        // The names are handed to the oracle as well, which would otherwise report the added
        // elements as forbidden.
        if (round == 20'000) {
            added = {"style", "svg", "title"};  // A browser reads their content by other rules.
            for (const std::string& name : added) ASSERT_OK(sanitiser->AddAllowedElement(BString(ToUtf16(name))));
        }
        // Odd rounds start with one of the five pieces at 4 to 8, the openings of a link or an
        // image, and end in ">". Loose pieces alone would seldom form a whole tag that is
        // accepted.
        std::string text = round % 2 ? pieces[4 + random() % 5] : "";
        for (auto count = 1 + random() % 10; count > 0; --count) text += pieces[random() % pieces.size()];
        if (round % 2) text += '>';
        ASSERT_EQ(FindOffence(Sanitize(text), added), "") << text;
        ASSERT_EQ(FindOffence(Sanitize(text, VARIANT_TRUE), added), "") << text;
        // Both outputs of Sanitize are checked for every text, but the raw text only if IsClean
        // accepts it.
        if (!IsClean(text)) continue;
        ASSERT_EQ(FindOffence(text, added), "") << text;
        cleanWithAttributes += text.find('=') != std::string::npos;
    }
    EXPECT_GT(cleanWithAttributes, 200);
}

TEST_F(Sanitiser, SurvivesFailedAllocations) {
    SweepAllocations([&] {
        BString result;
        RETURN_IF_FAILED(
            sanitiser->Sanitize(u"<a href='javascript:go()'><i></i>x & y"_bstr, VARIANT_TRUE, result.put()));
        // One text takes the call through several steps: the scheme is replaced, the empty element
        // removed, the ampersand escaped and the link closed.
        return result.view() == u"<a href=\"#:go()\">x &amp; y</a>" ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
