#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "messages/soap/soap_rpc_decoder.h"

namespace vemo::test {
namespace {

// Counts down to the one aligned allocation that is refused, which is how the tree's arena asks for its blocks;
// negative when none is to be.
constinit thread_local long alignedUntilRefusal = -1;

}  // namespace
}  // namespace vemo::test

#pragma GCC visibility push(default)
void* operator new(std::size_t size, std::align_val_t alignment) {
    void* block = nullptr;
    if (vemo::test::alignedUntilRefusal-- == 0 ||
        posix_memalign(&block, std::max(static_cast<std::size_t>(alignment), sizeof(void*)), size ? size : 1) != 0)
        throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
#pragma GCC visibility pop

namespace vemo::test {
namespace {

/// An answer with elements named p, each holding that many elements named v and then the next p.
std::string ChainOf(int depth, int leaves) {
    std::string document = "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><Go>";
    for (int i = 0; i < depth; ++i) {
        document += "<p>";
        for (int leaf = 0; leaf < leaves; ++leaf) document += "<v>x</v>";
    }
    for (int i = 0; i < depth; ++i) document += "</p>";
    return document + "</Go></s:Body></s:Envelope>";
}

/// Parses the document once for each aligned allocation that it makes, refusing that one, until a parse needs no more
/// than were refused; after each refused parse, `checkKept` looks at the tree that it left.
void ParseRefusingEachBlock(const std::string& document,
                            const std::function<void(ElementFactory& factory, long refused)>& checkKept) {
    bool refusedAny = false;
    for (long refused = 0;; ++refused) {
        ElementFactory factory;
        SoapRpcDecoder decoder(factory);
        alignedUntilRefusal = refused;
        HRESULT result = ParseXml(document, decoder);
        try {
            decoder.Finish();
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        }
        const bool reached = alignedUntilRefusal < 0;
        alignedUntilRefusal = -1;
        if (!reached) {
            ASSERT_EQ(result, S_OK);
            break;
        }
        refusedAny = true;
        EXPECT_EQ(result, E_OUTOFMEMORY);
        checkKept(factory, refused);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_TRUE(refusedAny);
}

void ParseWithRefusals(const std::string& document) {
    ParseRefusingEachBlock(document, [](ElementFactory& factory, long refused) {
        // Each element of the chain holds only leaves and, last, the next element of the chain.
        const ElementNode* element = &factory.CallElement();
        for (int depth = 0; element; ++depth) {
            const ElementNode* next = nullptr;
            for (std::size_t at = 0; at < element->children.size(); ++at) {
                const ElementNode* child = element->children[at];
                if (View(child->localName) == u"p") {
                    ASSERT_EQ(at + 1, element->children.size()) << "refusal " << refused << ", depth " << depth;
                    next = child;
                } else {
                    ASSERT_TRUE(depth > 0 && child->children.empty()) << "refusal " << refused << ", depth " << depth;
                }
            }
            element = next;
        }
    });
}

// A parse that a refused block of the arena ends keeps each member it read under the element that it was read in.
TEST(SoapRpcDecoder, KeepsTheShapeOfWhatItReadWhenTheArenaRefusesABlock) {
    // Each element of the chain ends at the very end, so its list of children is made after those before it. The
    // lengths differ, so that the arena runs out of room in some list or other.
    for (int leaves = 50; leaves < 200; leaves += 5) ParseWithRefusals(ChainOf(30, leaves));
}

/// The events of a parse, kept so that they can be handed to a decoder again, with or without the numbers of names.
class Recording final : public XmlHandler {
public:
    HRESULT StartPrefixMapping(StringView prefix, StringView uri) override {
        return Add(Event::Bind, XmlName{Keep(prefix), {}}, Keep(uri));
    }
    HRESULT EndPrefixMapping(StringView prefix) override { return Add(Event::Unbind, XmlName{Keep(prefix), {}}); }
    HRESULT StartElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
        Add(Event::Start, Keep(name));
        for (const XmlAttribute& attribute : attributes)
            m_events.back().attributes.push_back({Keep(attribute.name), Keep(attribute.value)});
        return S_OK;
    }
    HRESULT EndElement(const XmlName& name) override { return Add(Event::End, Keep(name)); }
    HRESULT Characters(StringView text) override { return Add(Event::Text, {}, Keep(text)); }

    void Replay(XmlHandler& handler, bool withNameIds) const {
        for (const Event& event : m_events) {
            XmlName name = event.name;
            if (!withNameIds) name.nameId = 0;
            switch (event.kind) {
                case Event::Bind: ASSERT_EQ(handler.StartPrefixMapping(name.qualifiedName, event.text), S_OK); break;
                case Event::Unbind: ASSERT_EQ(handler.EndPrefixMapping(name.qualifiedName), S_OK); break;
                case Event::Start: ASSERT_EQ(handler.StartElement(name, event.attributes), S_OK); break;
                case Event::End: ASSERT_EQ(handler.EndElement(name), S_OK); break;
                case Event::Text: ASSERT_EQ(handler.Characters(event.text), S_OK); break;
            }
        }
    }

private:
    struct Event {
        enum Kind { Bind, Unbind, Start, End, Text } kind;
        XmlName name;
        StringView text;  ///< The URI that a prefix is bound to, or the characters.
        std::vector<XmlAttribute> attributes;
    };

    HRESULT Add(Event::Kind kind, const XmlName& name, StringView text = {}) {
        m_events.push_back({kind, name, text, {}});
        return S_OK;
    }
    StringView Keep(StringView text) { return m_texts.emplace_back(text); }
    XmlName Keep(const XmlName& name) { return {Keep(name.qualifiedName), Keep(name.uri), name.uriId, name.nameId}; }

    std::deque<String> m_texts;  ///< Where the views of the events point; a deque does not move them.
    std::vector<Event> m_events;
};

void Describe(const ElementNode& element, std::u16string& out) {
    for (const BSTR text :
         {element.localName, element.namespaceUri, element.typeName, element.typeNamespace, element.text}) {
        out += text ? StringView(View(text)) : u"(none)";
        out += u'|';
    }
    out += element.isNil ? u"nil{" : u"{";
    for (const ElementNode* child : element.children) Describe(*child, out);
    out += u'}';
}

// The parser's numbers of names spare the decoder some work, and tell it nothing that the names would not.
TEST(SoapRpcDecoder, ReadsNamesWithoutTheirNumbersAsWithThem) {
    const std::string document =
        "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'"
        " xmlns:i='http://www.w3.org/2001/XMLSchema-instance' xmlns:d='http://www.w3.org/2001/XMLSchema'>"
        "<s:Body><p:Go xmlns:p='urn:call'><p:a i:type='p:T'>1</p:a><p:a i:type='d:int'>2</p:a>"
        "<q xmlns:p='urn:other'><p:a i:type='p:T'>3</p:a><a i:nil='true'/><a i:nil='1' i:type='d:int'/></q>"
        "<p:a i:type='p:T'>4<b xmlns='urn:b'><b>5</b></b></p:a><a xmlns='urn:a' i:type='p:T'/><a>6</a>"
        "<s:Body>7</s:Body><i:type>8</i:type></p:Go></s:Body></s:Envelope>";
    Recording recording;
    ASSERT_EQ(ParseXml(document, recording), S_OK);
    std::u16string trees[2];
    for (const bool withNameIds : {true, false}) {
        ElementFactory factory;
        SoapRpcDecoder decoder(factory);
        recording.Replay(decoder, withNameIds);
        decoder.Finish();
        Describe(factory.CallElement(), trees[withNameIds]);
    }
    EXPECT_EQ(trees[true], trees[false]);
    EXPECT_EQ(trees[true],
              u"Go|urn:call|(none)|(none)|(none)|{"
              u"a|urn:call|T|urn:call|1|{}a|urn:call|int|http://www.w3.org/2001/XMLSchema|2|{}"
              u"q|(none)|(none)|(none)|(none)|{a|urn:other|T|urn:other|3|{}a|(none)|(none)|(none)|(none)|nil{}}"
              u"a|urn:call|T|urn:call|(none)|{b|urn:b|(none)|(none)|(none)|{b|urn:b|(none)|(none)|5|{}}}"
              u"a|urn:a|T|urn:call|(none)|{}a|(none)|(none)|(none)|6|{}"
              u"Body|http://schemas.xmlsoap.org/soap/envelope/|(none)|(none)|7|{}"
              u"type|http://www.w3.org/2001/XMLSchema-instance|(none)|(none)|8|{}}");
}

/// The value of the member at that place in `Members`: new ones and repeats of a few, some in pieces around an entity,
/// of lengths around the longest that is shared.
std::string ValueOf(int at) {
    switch (at % 6) {
        case 0: return std::to_string(at);
        case 1: return "r" + std::to_string(at % 5);
        case 2: return "piece " + std::to_string(at % 3) + " &amp; " + std::to_string(at % 4);
        case 3: return std::string(31 + at % 4, static_cast<char>('a' + at % 3));
        case 4: return "";
        default: return "d" + std::to_string(at % 9) + "<i>child</i>";
    }
}

/// What a reader sees of that value: the text after the last child, with the entity replaced.
std::u16string TextOf(int at) {
    std::string value = ValueOf(at);
    if (const std::size_t entity = value.find("&amp;"); entity != std::string::npos) value.replace(entity, 5, "&");
    if (const std::size_t child = value.find("<i>"); child != std::string::npos) value.clear();
    return std::u16string(value.begin(), value.end());
}

/// Members named m with those values, a nil one that leaves no node after each tenth.
std::string Members(int count) {
    std::string document =
        "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'"
        " xmlns:i='http://www.w3.org/2001/XMLSchema-instance'"
        " xmlns:d='http://www.w3.org/2001/XMLSchema'><s:Body><Go>";
    for (int at = 0; at < count; ++at) {
        document += "<m>" + ValueOf(at) + "</m>";
        if (at % 10 == 9) document += "before<n i:nil='true' i:type='d:int'/>";
    }
    return document + "</Go></s:Body></s:Envelope>";
}

// Each member has its own value, and each short value has one copy that the table knows, even when equal values wait
// to be looked up at the same time, or a name equal to one is interned meanwhile.
TEST(SoapRpcDecoder, GivesEachMemberItsValueAndEachShortValueOneCopy) {
    constexpr int kCount = 3000;
    ElementFactory factory;
    SoapRpcDecoder decoder(factory);
    std::string document = Members(kCount);
    document.insert(document.find("<m>r2</m>") + 9, "<r2>1</r2><r3>r3</r3>");
    ASSERT_EQ(ParseXml(document, decoder), S_OK);
    decoder.Finish();
    const ElementNode& call = factory.CallElement();
    ASSERT_EQ(call.children.size(), kCount + 2u);
    int at = 0;
    for (const ElementNode* member : call.children) {
        if (View(member->localName) != u"m") continue;
        const std::u16string text = TextOf(at++);
        ASSERT_EQ(View(member->text), text) << at - 1;
        if (text.empty()) {
            EXPECT_EQ(member->text, nullptr) << at - 1;
        } else if (text.size() <= ElementFactory::kLongestSharedText) {
            EXPECT_EQ(member->text, factory.Intern(text)) << at - 1;
        } else {
            EXPECT_NE(member->text, factory.Intern(text)) << at - 1;
        }
    }
    EXPECT_EQ(at, kCount);
}

void ParseMembersWithRefusals(int count) {
    ParseRefusingEachBlock(Members(count), [](ElementFactory& factory, long refused) {
        // The member whose end was refused has no value yet; every one before it has its own.
        const ChildList& members = factory.CallElement().children;
        for (std::size_t at = 0; at + 1 < members.size(); ++at)
            ASSERT_EQ(View(members[at]->text), TextOf(static_cast<int>(at))) << "refusal " << refused << ", " << at;
        if (!members.empty() && members.back()->text) {
            ASSERT_EQ(View(members.back()->text), TextOf(static_cast<int>(members.size() - 1)))
                << "refusal " << refused;
        }
    });
}

// A parse that a refused block of the arena ends keeps the value of every member that it read before.
TEST(SoapRpcDecoder, KeepsEveryValueThatItReadWhenTheArenaRefusesABlock) {
    // The counts differ, so that the arena runs out of room for a value, a name, an element or a list of children.
    for (int count = 500; count < 3000; count += 23) ParseMembersWithRefusals(count);
}

}  // namespace
}  // namespace vemo::test
