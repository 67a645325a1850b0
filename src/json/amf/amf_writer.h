/*
 * Offers a host one method for each kind of AMF item and keeps the state that ties the calls
 * together. The inline methods choose a marker or a size and pass on to a few private helpers,
 * which end in Put. An object with traits is written as StartObjectWithTraits, its sealed names,
 * EndSealedMembers, its sealed values, then names and values in turn if it is dynamic, and
 * EndObject. An array takes its named values first, then EndAssociativePart and its dense
 * elements, then EndArray. The numbers handed out on the way are what the reference methods
 * accept.
 */
#pragma once

#include <unordered_map>
#include <vector>

#include "json/amf/amf_bytes.h"
#include "json/amf/frame.h"
#include "json/supports_error_info.h"
#include "module/component.h"
#include "vemo/classes.h"
#include "vemo/json.h"

namespace vemo {

class AMFWriter final : public Component<AMFWriter, IAMFWriter, SupportsErrorInfo> {
    using Marker = amf::Marker;

public:
    static constexpr ClassInfo kClass{CLSID_AMFWriter, u"AMFWriter"};

    // Replaces the stream but not the sequence: open containers and numbers carry on in the new
    // one. A null stream is refused, so one that is set cannot be taken away.
    HRESULT putref_Stream(IStream* stream) noexcept override { return stream ? Store(m_stream, stream) : E_POINTER; }
    HRESULT get_Stream(IStream** stream) noexcept override { return m_stream.CopyTo(stream); }
    HRESULT Clone(IAMFWriter** clone) noexcept override;

    HRESULT WriteUndefined() noexcept override { return WriteMarker(Marker::Undefined); }
    HRESULT WriteNull() noexcept override { return WriteMarker(Marker::Null); }
    HRESULT WriteBoolean(VARIANT_BOOL value) noexcept override {
        // The marker is the whole value, and any nonzero `value` counts as true.
        return WriteMarker(value ? Marker::True : Marker::False);
    }
    HRESULT WriteInteger(LONG value) noexcept override;
    HRESULT WriteDouble(double value) noexcept override;
    HRESULT WriteString(BSTR text, LONG* number) noexcept override { return WriteText(Marker::String, text, number); }
    HRESULT WriteXMLDocument(BSTR text, LONG* number) noexcept override {
        return WriteText(Marker::XmlDocument, text, number);
    }
    HRESULT WriteXML(BSTR text, LONG* number) noexcept override { return WriteText(Marker::Xml, text, number); }
    HRESULT WriteDate(DATE value, VARIANT_BOOL asNumber, LONG* number) noexcept override;
    HRESULT WriteByteArray(SAFEARRAY** bytes, LONG* number) noexcept override;
    HRESULT WriteVariant(VARIANT* value, LONG* number) noexcept override;

    HRESULT WriteStringReference(LONG number) noexcept override { return WriteReference(Marker::String, number); }
    HRESULT WriteXMLDocumentReference(LONG number) noexcept override {
        return WriteReference(Marker::XmlDocument, number);
    }
    HRESULT WriteXMLReference(LONG number) noexcept override { return WriteReference(Marker::Xml, number); }
    HRESULT WriteDateReference(LONG number) noexcept override { return WriteReference(Marker::Date, number); }
    HRESULT WriteByteArrayReference(LONG number) noexcept override { return WriteReference(Marker::ByteArray, number); }
    HRESULT WriteArrayReference(LONG number) noexcept override { return WriteReference(Marker::Array, number); }
    // Takes the number of an object, not of its traits, which are counted separately.
    HRESULT WriteObjectReference(LONG number) noexcept override { return WriteReference(Marker::Object, number); }

    HRESULT StartArray(LONG denseCount, LONG* number) noexcept override;
    HRESULT EndAssociativePart() noexcept override;
    HRESULT EndArray() noexcept override;
    HRESULT StartObject(BSTR className, LONG* number) noexcept override;
    HRESULT StartObjectWithTraitsReference(LONG traitsNumber, LONG* number) noexcept override;
    HRESULT StartObjectWithTraits(BSTR className, LONG memberCount, VARIANT_BOOL dynamic, LONG* traitsNumber,
                                  LONG* number) noexcept override;
    HRESULT EndSealedMembers() noexcept override;
    HRESULT EndObject() noexcept override;
    HRESULT WriteMemberName(BSTR name, LONG* number) noexcept override;
    HRESULT WriteMemberNameReference(LONG number) noexcept override;

    // The size of the parameter's type sets how many bytes go out, high byte first.
    HRESULT WriteRawByte(BYTE value) noexcept override { return WriteRaw(value, sizeof value); }
    HRESULT WriteRawShort(USHORT value) noexcept override { return WriteRaw(value, sizeof value); }
    HRESULT WriteRawInt(ULONG value) noexcept override { return WriteRaw(value, sizeof value); }
    HRESULT WriteRawUTF8(BSTR text) noexcept override;

private:
    /// Where the sequence stands, and how many numbers of each kind it has handed out.
    struct Sequence {
        // The innermost open container, or the top level.
        amf::Frame frame;
        // The frames around `frame`, innermost last, each already moved past the container that is
        // open in it.
        std::vector<amf::Frame> outer;
        // Counts strings that are not empty, wherever they stand: values, member names and class
        // names.
        LONG strings = 0;
        // Counts arrays, byte arrays, date objects and XML as well as objects.
        LONG objects = 0;
        // Counts both kinds of traits, so the numbers in the map below may have gaps.
        LONG traits = 0;
        /// How an object of each traits starts. Externalizable traits cannot be referred to.
        std::unordered_map<LONG, amf::Frame> startsByTraits;
    };

    /// Each tests before it changes anything: a refused call leaves no trace.
    HRESULT Put(const amf::Bytes& bytes, const std::optional<amf::Frame>& next) noexcept;
    // For items that are complete in one write; a container goes through Open, which also asks
    // Admits.
    HRESULT PutValue(const amf::Bytes& bytes) noexcept { return Put(bytes, m_at.frame.AfterValue()); }
    HRESULT Open(const amf::Bytes& bytes, const amf::Frame& nested, LONG* number);
    HRESULT Close(bool allowed, bool endsNames) noexcept;

    HRESULT WriteMarker(Marker marker) noexcept;
    HRESULT WriteText(Marker marker, BSTR text, LONG* number) noexcept;
    HRESULT WriteReference(Marker marker, LONG number) noexcept;
    HRESULT WriteRaw(ULONG value, int size) noexcept;
    // Call it after the text has been written, or a refused call would use up a number.
    LONG NumberString(BSTR text) noexcept;

    ComPtr<IStream> m_stream;
    // One struct, so that Clone copies the whole state in one assignment.
    Sequence m_at;
};

}  // namespace vemo
