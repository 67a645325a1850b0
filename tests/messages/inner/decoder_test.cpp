#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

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

void ParseWithRefusals(const std::string& document) {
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
    }
    EXPECT_TRUE(refusedAny);
}

// A parse that a refused block of the arena ends keeps each member it read under the element that it was read in.
TEST(SoapRpcDecoder, KeepsTheShapeOfWhatItReadWhenTheArenaRefusesABlock) {
    // Each element of the chain ends at the very end, so its list of children is made after those before it. The
    // lengths differ, so that the arena runs out of room in some list or other.
    for (int leaves = 50; leaves < 200; leaves += 5) ParseWithRefusals(ChainOf(30, leaves));
}

}  // namespace
}  // namespace vemo::test
