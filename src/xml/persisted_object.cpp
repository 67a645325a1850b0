#include "xml/persisted_object.h"

#include "hubkit/memory_object_stream.h"
#include "hubkit/stream_io.h"
#include "hubkit/xml_members.h"
#include "hubkit/xml_values.h"

namespace vemo {

HRESULT XMLPersistedObject::get_Object(IUnknown** object) noexcept {
    RETURN_IF_FAILED(Query<IUnknown>(m_object).CopyTo(object));
    return m_object ? S_OK : E_FAIL;
}

HRESULT XMLPersistedObject::putref_Object(IUnknown* object) noexcept {
    RETURN_IF_NULL(object);
    if (!Query<IPersistStream>(object) && !Query<IVariantStreamPersist>(object)) return E_INVALIDARG;
    return Store(m_object, object);
}

HRESULT XMLPersistedObject::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    if (!m_object) return E_UNEXPECTED;
    RETURN_IF_FAILED(SetXmlType(*data, u"XMLPersistedObject"_bstr));

    MemoryObjectStream stream;
    RETURN_IF_FAILED(CreateMemoryStream(stream));
    VARIANT_BOOL isVersion10 = VARIANT_FALSE;
    data->GetFlag(u"StrataformVersion10"_bstr, &isVersion10);
    if (isVersion10)
        RETURN_IF_FAILED(Query<IDocumentVersion>(stream.objects)->put_DocumentVersion(vemoTalvikVersion10));
    RETURN_IF_FAILED(SaveObject(m_object.get(), *stream.objects, kKeepDirty));

    Variant bytes;
    RETURN_IF_FAILED(Query<IMemoryBlobStreamVariant>(stream.memory)->ExportToVariant(&bytes));
    return data->AddBinary(c_bstr_xml_element_Bytes, &bytes.parray);
}

HRESULT XMLPersistedObject::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    LONG index = -1;
    if (data->Find(c_bstr_xml_element_Bytes, &index) != S_OK) return E_FAIL;
    SAFEARRAY* array = nullptr;
    RETURN_IF_FAILED(data->GetBinary(index, &array));
    const Variant bytes(kByteArrayType, array);

    ComPtr<IMemoryBlobStream> memory;
    ComPtr<IObjectStream> objects;
    RETURN_IF_FAILED(CreateBlobStream(XmlBytesOf(array), memory));
    RETURN_IF_FAILED(CreateInstanceAs(objects, CLSID_ObjectStream));
    RETURN_IF_FAILED(objects->putref_Stream(memory.get()));
    return LoadObject(m_object, *objects);
}

}  // namespace vemo
