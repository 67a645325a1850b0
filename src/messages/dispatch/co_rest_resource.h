/*
 * Stores what describes one resource and exposes it as COM properties. The simple properties are
 * read and written in place, while children and operations are added one at a time and then found
 * by name or enumerated. A tree arises when resources are added to one another, and ToJSONObject
 * describes the whole of it from the node on which it is called.
 */
#pragma once

#include <vector>

#include "module/component.h"
#include "vemo/messages.h"

namespace vemo {

/// Describes one node of a REST service, with its children and operations.
class CoRESTResource final : public Component<CoRESTResource, IRESTResource> {
public:
    static constexpr ClassInfo kClass{CLSID_CoRESTResource, u"CoRESTResource"};

    HRESULT get_Name(BSTR* name) noexcept override { return CopyOut(m_name, name); }
    HRESULT get_IsCollection(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_isCollection, flag); }
    HRESULT get_CollectionOption(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_collectionOption, flag); }
    HRESULT get_ResourceOption(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_resourceOption, flag); }
    HRESULT get_ExtraOption(VARIANT_BOOL* flag) noexcept override { return CopyOut(m_extraOption, flag); }
    HRESULT get_Text(BSTR* text) noexcept override { return CopyOut(m_text, text); }
    HRESULT put_Name(BSTR name) noexcept override { return Store(m_name, View(name)); }
    // A nonzero flag of whatever value counts as true, so a caller that passes 1 instead of
    // VARIANT_TRUE is understood.
    HRESULT put_IsCollection(VARIANT_BOOL flag) noexcept override { return Store(m_isCollection, flag != 0); }
    HRESULT put_CollectionOption(VARIANT_BOOL flag) noexcept override { return Store(m_collectionOption, flag != 0); }
    HRESULT put_ResourceOption(VARIANT_BOOL flag) noexcept override { return Store(m_resourceOption, flag != 0); }
    HRESULT put_ExtraOption(VARIANT_BOOL flag) noexcept override { return Store(m_extraOption, flag != 0); }
    HRESULT put_Text(BSTR text) noexcept override { return Store(m_text, View(text)); }
    HRESULT ToJSONObject(IJSONObject** object) noexcept override;
    // Neither the child's name nor its place in the tree is looked at. A resource that ends up
    // below itself is accepted here, and shows up when ToJSONObject fails.
    HRESULT AddResource(IRESTResource* child) noexcept override;
    HRESULT AddOperation(IRESTOperation* operation) noexcept override;
    HRESULT FindResource(BSTR name, IRESTResource** child) noexcept override;
    HRESULT FindOperation(BSTR name, IRESTOperation** operation) noexcept override;
    HRESULT get_Resources(IEnumRESTResource** children) noexcept override;
    HRESULT get_Operations(IEnumRESTOperation** operations) noexcept override;

private:
    String m_name;
    bool m_isCollection = false;
    bool m_collectionOption = false;
    bool m_resourceOption = false;
    bool m_extraOption = false;
    String m_text;
    // Kept in the order of adding, which decides the match when two children share a name: the
    // first one is found. Each pointer holds a reference, so the items live at least as long as
    // this entry.
    std::vector<ComPtr<IRESTResource>> m_resources;
    std::vector<ComPtr<IRESTOperation>> m_operations;
};

}  // namespace vemo
