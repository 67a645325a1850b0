#pragma once

#include <atomic>

#include "support/testing.h"

namespace vemo::test {

/// A class that a host offers the library, on `Implements` rather than the component base: one value, which may be an
/// object.
class Node final : public Implements<IPersistStream, IDocumentVersionSupport> {
public:
    static constexpr CLSID kClass = "{0A7E57ED-0000-4000-8000-000000000001}"_guid;

    explicit Node(Variant initial = {}) noexcept : value(std::move(initial)) { ++alive; }
    ~Node() override { --alive; }

    HRESULT GetClassID(CLSID* clsid) noexcept override {
        if (!clsid) return E_POINTER;
        *clsid = kClass;
        return S_OK;
    }
    HRESULT IsDirty() noexcept override { return dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) noexcept override { return ReadValue(*stream, value); }
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override {
        if (clearDirty) dirty = false;
        return WriteValue(*stream, value);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept override {
        if (!supported) return E_POINTER;
        *supported = version >= vemoTalvikVersion10 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, IUnknown** replacement) noexcept override {
        return ComPtr(ObjectOf(value)).CopyTo(replacement);
    }

    /// The node that `object` is; empty for null and for any other object.
    static ComPtr<Node> Of(IUnknown* object) {
        const auto persistent = Query<IPersistStream>(object);
        CLSID clsid{};
        if (!persistent || FAILED(persistent->GetClassID(&clsid)) || clsid != kClass) return {};
        return ComPtr<Node>(static_cast<Node*>(persistent.get()));
    }

    Variant value;
    bool dirty = true;
    static inline std::atomic<LONG> alive = 0;
};

/// Lets the library create nodes.
class NodeTest : public testing::Test {
    ScopedClass m_class{Node::kClass, [] { return ComPtr(Make<Node>()->AsUnknown()); }};

    void TearDown() override { EXPECT_EQ(Node::alive, 0) << "nodes are still alive"; }
};

}  // namespace vemo::test
