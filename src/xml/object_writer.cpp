#include "xml/object_writer.h"

#include "hubkit/format.h"
#include "hubkit/xml_members.h"
#include "platform/system/stack.h"
#include "xml/attributes.h"
#include "xml/namespaces.h"

namespace vemo {
namespace {

constexpr BSTR kElementPrefix = u"ns"_bstr;
constexpr BSTR kTypePrefix = u"typens"_bstr;

/// A namespace that a start tag uses.
struct UsedNamespace {
    BSTR uri;  ///< Empty when the tag can do without.
    BSTR ownPrefix;
    BString prefix = {};  ///< Null until the writer has told one, or we have chosen to declare our own.
    bool isDeclaredHere = false;
};

HRESULT ChoosePrefixes(IXMLWriter& writer, std::span<UsedNamespace> used) {
    const auto declare = [](UsedNamespace& one) {
        one.prefix = BString::Copy(one.ownPrefix);
        one.isDeclaredHere = true;
    };
    for (UsedNamespace& one : used) {
        if (View(one.uri).empty()) continue;
        const HRESULT known = writer.LookupPrefix(one.uri, one.prefix.put());
        if (known == E_OUTOFMEMORY) return known;
        // Attributes cannot use the default namespace.
        if (known != S_OK || (one.prefix.empty() && one.uri == c_bstr_xml_ns_xsi)) declare(one);
    }
    // An outer prefix is of no use when this very tag binds it anew.
    const auto isHidden = [&](const UsedNamespace& one) {
        return !one.isDeclaredHere && std::ranges::any_of(used, [&](const UsedNamespace& other) {
            return other.isDeclaredHere && other.prefix.view() == one.prefix.view();
        });
    };
    for (auto hidden = used.begin(); (hidden = std::ranges::find_if(used, isHidden)) != used.end();) declare(*hidden);
    return S_OK;
}

void AddType(XMLAttributes& attributes, StringView prefix, StringView typeName) {
    const String qualified = String(prefix).append(prefix.empty() ? u"" : u":").append(typeName);
    attributes.Add(View(c_bstr_xml_attr_type), View(c_bstr_xml_ns_xsi), qualified);
}

BString IdText(ULONG id) { return BString(Format("ID{}", id)); }

/// What to write for an object: itself, its older form, or nothing when the document is too old for it.
HRESULT ChooseForm(IUnknown* object, BSTR documentNamespace, ComPtr<IUnknown>& form) noexcept {
    const HRESULT fits = XmlNamespaceUtil::FitsDocument(object, View(documentNamespace));
    if (fits != S_FALSE) return FAILED(fits) ? fits : Store(form, object);
    const auto convertible = Query<IXMLPreviousVersionSupport>(object);
    return convertible ? convertible->GetPreviousVersionObject(documentNamespace, form.put()) : S_OK;
}

}  // namespace

HRESULT ObjectWriter::Write(BSTR elementName, BSTR id) {
    RETURN_IF_FAILED(WriteStartTag(View(elementName).empty() ? m_content.typeName.get() : elementName, id));
    for (const auto& member : m_content.members) {
        const bool isObject = member.value.vt == VT_UNKNOWN || member.value.vt == VT_NULL;
        RETURN_IF_FAILED(isObject ? WriteObject(member.name, ObjectOf(member.value)) : WriteValue(member));
    }
    return m_writer.WriteEndTag();
}

HRESULT ObjectWriter::WriteStartTag(BSTR elementName, BSTR id) {
    const bool hasType = !m_content.typeName.empty() && !m_content.typeNamespace.empty();
    UsedNamespace used[] = {
        {m_namespace, kElementPrefix},
        {c_bstr_xml_ns_xsi, c_bstr_xml_nsprefix_xsi},
        {c_bstr_xml_ns_xsd, c_bstr_xml_nsprefix_xsd},
        {hasType ? m_content.typeNamespace.get() : nullptr, kTypePrefix},
    };
    auto& [element, instance, schema, type] = used;
    RETURN_IF_FAILED(ChoosePrefixes(m_writer, used));

    const auto declarations = Make<XMLNamespaces>();
    for (const UsedNamespace& one : used) {
        if (one.isDeclaredHere) declarations->Add(one.prefix.view(), View(one.uri));
    }
    const auto attributes = Make<XMLAttributes>();
    if (hasType) AddType(*attributes, type.prefix.view(), m_content.typeName.view());
    if (id) attributes->Add(View(c_bstr_xml_attr_id), {}, View(id));

    m_schemaPrefix = std::move(schema.prefix);
    return m_writer.WriteStartTag(elementName, m_namespace, attributes.get(), declarations.get(), VARIANT_FALSE);
}

HRESULT ObjectWriter::WriteValue(const XMLSerializeData::Member& member) {
    ComPtr<XMLAttributes> attributes;
    if (const BSTR typeName = member.statesType ? XmlTypeName(member.value.vt) : nullptr) {
        attributes = Make<XMLAttributes>();
        AddType(*attributes, m_schemaPrefix.view(), View(typeName));
    }
    // No prefix, unlike an object member: readers of our older documents find values by their bare names.
    RETURN_IF_FAILED(m_writer.WriteStartTag(member.name, nullptr, attributes.get(), nullptr, VARIANT_FALSE));
    RETURN_IF_FAILED(m_writer.WriteVariant(&member.value));
    return m_writer.WriteEndTag();
}

HRESULT ObjectWriter::WriteObject(BSTR name, IUnknown* object) {
    if (!object) return WriteNil(name);
    if (!HasStackRoom()) return E_FAIL;

    XMLObjectDictionary& dictionary = *m_context.dictionary;
    if (dictionary.useReferences) {
        const auto* written = dictionary.written.Lookup(object);
        return written ? WriteReference(name, *written) : WriteInFull(name, object, ++dictionary.lastId);
    }
    if (dictionary.beingWritten.SetAt(object, true)) return E_FAIL;
    const auto leave = [&](IUnknown* done) { dictionary.beingWritten.Remove(done); };
    const std::unique_ptr<IUnknown, decltype(leave)> visit(object, leave);
    return WriteInFull(name, object, 0);
}

HRESULT ObjectWriter::WriteNil(BSTR name) {
    const auto attributes = Make<XMLAttributes>();
    attributes->Add(View(c_bstr_xml_attr_nil), View(c_bstr_xml_ns_xsi), u"true");
    return m_writer.WriteStartTag(name, m_namespace, attributes.get(), nullptr, VARIANT_TRUE);
}

HRESULT ObjectWriter::WriteReference(BSTR name, const XMLObjectDictionary::Written& target) {
    // The type is put in the namespace of the containing object: readers go by the href alone.
    BString prefix;
    const HRESULT known = m_writer.LookupPrefix(m_content.typeNamespace, prefix.put());
    if (known == E_OUTOFMEMORY) return known;

    const auto attributes = Make<XMLAttributes>();
    AddType(*attributes, known == S_OK ? prefix.view() : View(kTypePrefix),
            target.typeName.empty() ? m_content.typeName.view() : target.typeName);
    attributes->Add(View(c_bstr_xml_attr_href), {}, IdText(target.id).view());
    return m_writer.WriteStartTag(name, m_namespace, attributes.get(), nullptr, VARIANT_TRUE);
}

HRESULT ObjectWriter::WriteInFull(BSTR name, IUnknown* object, ULONG id) {
    BString documentNamespace;
    ComPtr<IUnknown> form;
    RETURN_IF_FAILED(XmlNamespaceUtil::GetOlderNamespace(m_context.properties.get(), documentNamespace));
    RETURN_IF_FAILED(ChooseForm(object, documentNamespace, form));
    // Left out with success, its id used up: hosts save for older readers all that those can read.
    if (!form) return S_OK;
    const auto serializable = Query<IXMLSerialize>(form);
    if (!serializable) return E_INVALIDARG;

    const auto list = Make<XMLSerializeData>(m_context);
    RETURN_IF_FAILED(serializable->Serialize(list.get()));
    // Entered before its members are written, so that a way back to it ends in a reference.
    if (id != 0) m_context.dictionary->written.SetAt(object, {object, id, String(list->GetContent().typeName.view())});
    RETURN_IF_FAILED(XmlNamespaceUtil::ReplaceObjectNsWithDocNs(documentNamespace, *list));
    return ObjectWriter(m_writer, m_namespace, *list).Write(name, id != 0 ? IdText(id) : BString());
}

}  // namespace vemo
