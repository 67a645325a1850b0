#pragma once

#include "module/clone.h"
#include "support/testing.h"

namespace vemo::test {

/// A cloneable class as another library of the family would write it: one value, which may be an object.
class Node final : public Component<Node, HKClone, IDocumentVersionSupport> {
public:
    static constexpr ClassInfo kClass{"{0A7E57ED-0000-4000-8000-000000000001}"_guid, u"Node"};

    explicit Node(Variant initial = {}) noexcept : value(std::move(initial)) { m_dirty = true; }

    HRESULT Load(IStream* stream) noexcept override { return ReadVariant(*stream, value); }
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override {
        if (clearDirty) m_dirty = false;
        return WriteVariant(*stream, value);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(version >= vemoTalvikVersion10, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, IUnknown** replacement) noexcept override {
        return ComPtr(ObjectOf(value)).CopyTo(replacement);
    }

    Variant value;
};

/// Lets the library create nodes.
class NodeTest : public testing::Test {
    ScopedClass m_class{Node::kClass.id, [] { return ComPtr(Make<Node>()->AsUnknown()); }};

    void TearDown() override { EXPECT_EQ(ModuleLockCount.Value(), 0) << "nodes are still alive"; }
};

}  // namespace vemo::test
