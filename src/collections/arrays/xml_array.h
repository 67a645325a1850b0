// All that the typed arrays have in common: the list operations and the stream, XML and JSON forms.
#pragma once

#include "collections/arrays/element_list.h"
#include "collections/arrays/elements.h"
#include "hubkit/xml_members.h"
#include "module/clone.h"
#include "vemo/collections.h"

namespace vemo {

/// What a typed array says about its forms, as its `kForm`.
struct ArrayForm {
    BSTR typeName;
    BSTR elementName;
    LONG minimumVersion;  ///< The oldest document version that can hold the array.
};

/// `Element` is one of elements.h; `Faces` are the element interface and any further ones.
template <class Self, class Element, class... Faces>
class XMLArray : public Component<Self, HKClone, Faces..., IXMLSerialize, IJSONArraySerialize, IDocumentVersionSupport,
                                  IXMLVersionSupport> {
public:
    using Argument = typename Element::Argument;
    using Stored = typename Element::Stored;

    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(m_elements.Count(), count); }

    HRESULT get_Element(LONG index, Argument* element) noexcept override {
        RETURN_IF_NULL(element);
        return m_elements.Has(index) ? Element::HandOut(m_elements[index], element) : E_INVALIDARG;
    }

    HRESULT Add(Argument element) noexcept override { return XMLArray::Insert(m_elements.kAtEnd, element); }

    HRESULT Insert(LONG index, Argument element) noexcept override {
        if (!m_elements.CanInsertAt(index)) return E_INVALIDARG;
        Stored copy{};
        RETURN_IF_FAILED(Element::Take(element, copy));
        return NoteChange(m_elements.Insert(index, std::move(copy)));
    }

    HRESULT Remove(LONG index) noexcept override { return NoteChange(m_elements.Remove(index)); }

    HRESULT RemoveAll() noexcept override {
        m_elements.RemoveAll();
        return NoteChange(S_OK);
    }

    HRESULT Load(IStream* stream) noexcept override {
        RETURN_IF_NULL(stream);
        SHORT version = 0;
        LONG count = 0;
        RETURN_IF_FAILED(ReadFields(*stream, version));
        if (version > kStreamVersion) return E_FAIL;
        RETURN_IF_FAILED(ReadFields(*stream, count));
        m_elements.RemoveAll();
        // A negative count reads as none, and a failure keeps the elements before it: hosts that recover damaged
        // documents take what was read.
        while (count > 0) RETURN_IF_FAILED(ReadSome(*stream, count));
        this->m_dirty = false;
        return S_OK;
    }

    /// Only `Load` clears the dirty flag: owners save an array each time they are saved, whatever it says.
    HRESULT Save(IStream* stream, [[maybe_unused]] BOOL clearDirty) noexcept override {
        RETURN_IF_NULL(stream);
        RETURN_IF_FAILED(WriteFields(*stream, kStreamVersion, m_elements.Count()));
        if constexpr (std::is_arithmetic_v<Stored>) {
            return HkStreamWrite(*stream, m_elements.begin(), static_cast<ULONG>(m_elements.Count() * sizeof(Stored)));
        } else {
            return ForEach(
                [&](const Stored& element) { return Element::WriteStreamElement(*stream, clearDirty, element); });
        }
    }

    HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override {
        RETURN_IF_NULL(data);
        RETURN_IF_FAILED(SetXmlType(*data, Self::kForm.typeName));
        return ForEach(
            [&](const Stored& element) { return Element::WriteXMLElement(*data, Self::kForm.elementName, element); });
    }

    /// Every member is an element, whatever its name: other writers name the elements of these lists in their own
    /// words.
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override {
        RETURN_IF_NULL(data);
        RemoveAll();
        LONG count = 0;
        RETURN_IF_FAILED(data->get_Count(&count));
        for (LONG i = 0; i < count; ++i) {
            Stored element{};
            const HRESULT result = Element::ReadXMLElement(*data, i, Self::kForm.elementName, element);
            // A nil object answers S_FALSE and is left out: hosts never see null elements of a list read from XML.
            RETURN_IF_FAILED(result == S_OK ? m_elements.Add(std::move(element)) : result);
        }
        return S_OK;
    }

    HRESULT ToJSON(IPropertySet* options, IJSONArray* target) noexcept override {
        RETURN_IF_NULL(target);
        return ForEach([&](const Stored& element) { return Element::WriteJSONElement(options, *target, element); });
    }

    HRESULT FromJSON(IPropertySet* options, IJSONArray* source) noexcept override {
        RETURN_IF_NULL(source);
        RemoveAll();
        LONG count = 0;
        RETURN_IF_FAILED(source->get_Count(&count));
        const bool skipUnreadable = IgnoresMissingElements(options);
        for (LONG i = 0; i < count; ++i) {
            Stored element{};
            const HRESULT result = Element::ReadJSONElement(options, *source, i, Self::kForm.elementName, element);
            if (FAILED(result) && result != E_OUTOFMEMORY && skipUnreadable) continue;
            RETURN_IF_FAILED(result);
            RETURN_IF_FAILED(m_elements.Add(std::move(element)));
        }
        return S_OK;
    }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(version >= Self::kForm.minimumVersion, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, IUnknown** replacement) noexcept override {
        return ComPtr<IUnknown>().CopyTo(replacement);
    }
    HRESULT get_MinNamespaceSupported(BSTR* namespaceURI) noexcept override {
        const vemoTalvikVersion version{Self::kForm.minimumVersion};
        return CopyOut(XmlNamespaceUtil::MapVersionToNamespace(version), namespaceURI);
    }

protected:
    HRESULT NoteChange(HRESULT result) noexcept {
        if (result == S_OK) this->m_dirty = true;
        return result;
    }

    ElementList<Stored> m_elements;

private:
    static constexpr SHORT kStreamVersion = 1;

    static bool IgnoresMissingElements(IPropertySet* options) noexcept {
        Variant option;
        if (options) options->GetProperty(u"IgnoreMissingArrayElements"_bstr, &option);
        return option.vt == VT_BOOL && option.boolVal;
    }

    HRESULT ForEach(auto write) const noexcept {
        for (LONG i = 0; i < m_elements.Count(); ++i) RETURN_IF_FAILED(write(m_elements[i]));
        return S_OK;
    }

    /// Appends the next element, or block of numbers. The count may lie, so room is made only for what has arrived.
    HRESULT ReadSome(IStream& stream, LONG& remaining) noexcept {
        if constexpr (std::is_arithmetic_v<Stored>) {
            constexpr LONG kBlockLength = 2048;
            Stored block[kBlockLength];
            const LONG wanted = std::min(remaining, kBlockLength);
            ULONG size = 0;
            const HRESULT result = HkStreamRead(stream, block, static_cast<ULONG>(wanted * sizeof(Stored)), &size);
            RETURN_IF_FAILED(m_elements.Append({block, size / sizeof(Stored)}));
            remaining -= wanted;
            return result;
        } else {
            Stored element;
            RETURN_IF_FAILED(Element::ReadStreamElement(stream, element));
            --remaining;
            return m_elements.Add(std::move(element));
        }
    }
};

/// A typed array of numbers, texts or variants.
template <class Self, class Element, class... Faces>
class XMLValueArray : public XMLArray<Self, Element, Faces...> {
public:
    HRESULT put_Element(LONG index, typename Element::Argument element) noexcept override {
        if (!this->m_elements.Has(index)) return E_INVALIDARG;
        typename Element::Stored copy{};
        RETURN_IF_FAILED(Element::Take(element, copy));
        return this->NoteChange(this->m_elements.Replace(index, std::move(copy)));
    }
};

/// A typed array of objects with the interface `I`.
template <class Self, class I, class Face>
class XMLObjectArray : public XMLArray<Self, ObjectElement<I>, Face, IXMLObjectArrayImpl> {
public:
    HRESULT get_Object(LONG index, IUnknown** object) noexcept override {
        RETURN_IF_NULL(object);
        return this->m_elements.Has(index) ? this->m_elements[index].CopyTo(object) : E_INVALIDARG;
    }

    HRESULT RemoveObject(IUnknown* object) noexcept override {
        RETURN_IF_NULL(object);
        for (LONG i = 0; i < this->m_elements.Count(); ++i) {
            if (IsSameObject(this->m_elements[i].get(), object)) return this->Remove(i);
        }
        return S_FALSE;
    }

    HRESULT AddObject(IUnknown* object) noexcept override {
        const auto element = Query<I>(object);
        return element || !object ? this->Add(element.get()) : E_NOINTERFACE;
    }
};

}  // namespace vemo
