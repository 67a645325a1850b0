/*
 * Holds one operation as a plain RESTSupport value behind COM properties. The setters fill the
 * value, the getters copy out of it, and the JSON description is made straight from it. Both lists
 * cross the interface as comma-separated strings but are stored as separate items.
 */
#pragma once

#include "messages/dispatch/service_tree.h"
#include "module/component.h"

namespace vemo {

/// Describes something that a resource can be asked to do.
class CoRESTOperation final : public Component<CoRESTOperation, IRESTOperation> {
public:
    static constexpr ClassInfo kClass{CLSID_CoRESTOperation, u"CoRESTOperation"};

    // An empty option would be left out of the JSON, so an operation made here starts with false
    // and its description has the field from the start.
    CoRESTOperation() noexcept { m_operation.option = false; }

    HRESULT get_Name(BSTR* name) noexcept override { return CopyOut(m_operation.name, name); }
    HRESULT get_FirstList(BSTR* list) noexcept override { return Join(m_operation.firstList, list); }
    HRESULT get_SecondList(BSTR* list) noexcept override { return Join(m_operation.secondList, list); }
    HRESULT get_Text(BSTR* text) noexcept override { return CopyOut(m_operation.text, text); }
    HRESULT get_Option(VARIANT_BOOL* option) noexcept override { return CopyOut(m_operation.option == true, option); }
    HRESULT ToJSONObject(IJSONObject** object) noexcept override;
    HRESULT put_Name(BSTR name) noexcept override { return Store(m_operation.name, View(name)); }
    // The new list replaces the old one and is tidied on the way in: " a, ,b" is stored as two
    // items and reads back as "a,b".
    HRESULT put_FirstList(BSTR list) noexcept override { return Split(list, m_operation.firstList); }
    HRESULT put_SecondList(BSTR list) noexcept override { return Split(list, m_operation.secondList); }
    HRESULT put_Text(BSTR text) noexcept override { return Store(m_operation.text, View(text)); }
    HRESULT put_Option(VARIANT_BOOL option) noexcept override { return Store(m_operation.option, option != 0); }

private:
    static HRESULT Join(const std::vector<String>& items, BSTR* list) noexcept;
    static HRESULT Split(BSTR list, std::vector<String>& items) noexcept;

    RESTSupport::RESTOperation m_operation;
};

}  // namespace vemo
