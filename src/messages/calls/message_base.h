#pragma once

#include "module/component.h"
#include "vemo/messages.h"

namespace vemo {

/// What the SOAP and the binary form of a call have in common.
class MessageBase : public Component<MessageBase, ISystemMessage, ISupportErrorInfo> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"MessageBase"};

    HRESULT get_Name(BSTR* name) noexcept override { return CopyOut(m_name, name); }
    HRESULT put_Name(BSTR name) noexcept override { return Change(m_name, View(name)); }
    HRESULT get_NamespaceURI(BSTR* uri) noexcept override { return CopyOut(m_namespaceUri, uri); }
    HRESULT put_NamespaceURI(BSTR uri) noexcept override { return Change(m_namespaceUri, View(uri)); }

    HRESULT get_Properties(IUnknown** properties) noexcept override {
        RETURN_IF_FAILED(m_properties.CopyTo(properties));
        return m_properties ? S_OK : E_FAIL;  // Hosts test for E_FAIL to learn that a call carries none.
    }
    HRESULT putref_Properties(IUnknown* properties) noexcept override { return Change(m_properties, properties); }

    HRESULT get_FaultCode(LONG* code) noexcept override { return CopyOut(m_faultCode, code); }
    HRESULT get_FaultInfo(IErrorInfo** info) noexcept override { return m_faultInfo.CopyTo(info); }
    HRESULT SetFault(LONG code, IErrorInfo* info) noexcept override {
        RETURN_IF_NULL(info);
        m_faultCode = code;
        return Store(m_faultInfo, info);
    }

    HRESULT ReadXML(IStream*) noexcept override { return E_FAIL; }
    HRESULT WriteXML(IStream*) noexcept override { return E_FAIL; }

    HRESULT InterfaceSupportsErrorInfo(REFIID) noexcept override { return S_OK; }

protected:
    bool IsFault() const noexcept { return m_faultCode != S_OK; }

    String m_name;
    String m_namespaceUri;
    ComPtr<IUnknown> m_properties;
    HRESULT m_faultCode = S_OK;
    ComPtr<IErrorInfo> m_faultInfo;
    bool m_dirty = false;

private:
    template <class Field, class Value>
    HRESULT Change(Field& field, const Value& value) noexcept {
        m_dirty = true;
        return Store(field, value);
    }
};

}  // namespace vemo
