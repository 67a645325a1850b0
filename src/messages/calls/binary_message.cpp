#include "messages/calls/binary_message.h"

#include "hubkit/stream_io.h"
#include "messages/error_object.h"

namespace vemo {
namespace {

HRESULT WriteRecord(IStream& stream, HRESULT code, IErrorInfo* info) noexcept {
    BString description;
    GUID iid{};
    BString source;
    if (info) {
        // A text that the object does not have is sent as an empty one.
        for (const HRESULT result :
             {info->GetDescription(description.put()), info->GetGUID(&iid), info->GetSource(source.put())}) {
            if (result == E_OUTOFMEMORY) return result;
        }
    }
    RETURN_IF_FAILED(WriteFields(stream, code));
    RETURN_IF_FAILED(WriteString(stream, description.view()));
    RETURN_IF_FAILED(WriteFields(stream, iid));
    return WriteString(stream, source.view());
}

HRESULT ReadRecord(IStream& stream, IErrorRecords& records) noexcept {
    ERRORINFO info{};
    BString description;
    BString source;
    RETURN_IF_FAILED(ReadFields(stream, info.hrError));
    RETURN_IF_FAILED(ReadString(stream, description));
    RETURN_IF_FAILED(ReadFields(stream, info.iid));
    RETURN_IF_FAILED(ReadString(stream, source));

    Variant texts[] = {Variant(std::move(description)), Variant(std::move(source))};
    DISPPARAMS parameters{texts, nullptr, std::size(texts), 0};
    return records.AddErrorRecord(&info, 0, &parameters, nullptr, 0);
}

}  // namespace

BinaryMessage::BinaryMessage() {
    if (FAILED(MakeErrorObject(u"General Failure", GUID_NULL, m_faultInfo))) throw std::bad_alloc();
}

/// Despite its name it reads the head alone: hosts learn a call's name from it before they decide to load the call.
HRESULT BinaryMessage::ReadParameters(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    RETURN_IF_FAILED(ReadVersion(*stream, kStreamVersion));
    RETURN_IF_FAILED(ReadFields(*stream, m_faultCode));
    if (IsFault()) return LoadFault(*stream);
    RETURN_IF_FAILED(ReadString(*stream, m_name));
    return ReadString(*stream, m_namespaceUri);
}

HRESULT BinaryMessage::Load(IStream* stream) noexcept {
    const HRESULT head = ReadParameters(stream);
    if (FAILED(head) || IsFault()) return head;
    RETURN_IF_FAILED(LoadObject(m_properties, IPropertySet::kIID, *stream));
    RETURN_IF_FAILED(m_parameters->Load(stream));
    m_dirty = false;
    return S_OK;
}

HRESULT BinaryMessage::LoadFault(IStream& stream) noexcept {
    ULONG count = 0;
    RETURN_IF_FAILED(ReadFields(stream, count));
    if (count == 0) return S_FALSE;
    RETURN_IF_FAILED(CreateInstanceAs(m_faultInfo, CLSID_VEMOExtendedErrorInfo));
    const auto records = Query<IErrorRecords>(m_faultInfo);
    for (ULONG i = 0; i < count; ++i) RETURN_IF_FAILED(ReadRecord(stream, *records));
    return S_OK;
}

HRESULT BinaryMessage::Save(IStream* stream, BOOL clearDirty) noexcept {
    RETURN_IF_NULL(stream);
    RETURN_IF_FAILED(WriteFields(*stream, kStreamVersion, m_faultCode));
    RETURN_IF_FAILED(IsFault() ? SaveFault(*stream) : SaveCall(*stream, clearDirty));
    if (clearDirty) m_dirty = false;
    return S_OK;
}

HRESULT BinaryMessage::SaveCall(IStream& stream, BOOL clearDirty) const noexcept {
    RETURN_IF_FAILED(WriteString(stream, m_name));
    RETURN_IF_FAILED(WriteString(stream, m_namespaceUri));
    RETURN_IF_FAILED(SaveObject(m_properties.get(), stream, clearDirty));
    return SUCCEEDED(m_parameters->Save(&stream, clearDirty)) ? S_OK : E_FAIL;
}

HRESULT BinaryMessage::SaveFault(IStream& stream) const noexcept {
    const auto records = Query<IErrorRecords>(m_faultInfo);
    ULONG count = 0;
    if (records) RETURN_IF_FAILED(records->GetRecordCount(&count));
    RETURN_IF_FAILED(WriteFields(stream, std::max<ULONG>(count, 1)));
    if (count == 0) return WriteRecord(stream, m_faultCode, m_faultInfo.get());

    // The oldest first, because loading puts each record in front of the others.
    while (count-- > 0) {
        ERRORINFO basic{};
        ComPtr<IErrorInfo> info;
        RETURN_IF_FAILED(records->GetBasicErrorInfo(count, &basic));
        if (records->GetErrorInfo(count, LOCALE_ENGLISH_US, info.put()) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
        RETURN_IF_FAILED(WriteRecord(stream, basic.hrError, info.get()));
    }
    return S_OK;
}

}  // namespace vemo
