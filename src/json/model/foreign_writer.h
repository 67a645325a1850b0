/*
 * Passes containers and values on to a caller's `IJSONWriter`, choosing the call by whether there
 * is a name and by the type of the value. Rounded numbers, unsigned numbers and streams need
 * further interfaces: the writer is queried for them on each call, and E_NOINTERFACE comes back,
 * with nothing written, where it has none.
 */
#pragma once

#include "json/writer/emitter.h"
#include "vemo/json.h"

namespace vemo::json {

/// Gives a writer that is not ours the calls of an `Emitter` that a document needs.
class ForeignWriter {
public:
    explicit ForeignWriter(IJSONWriter& writer) noexcept : m_writer(writer) {}

    static BString NameText(const Name& name) { return name ? BString(*name) : BString(); }

    HRESULT Start(const Name& name, Container container) {
        const BString text = NameText(name);
        return container == Container::Object ? m_writer.StartObject(text) : m_writer.StartArray(text);
    }

    HRESULT End(Container container) noexcept {
        return container == Container::Object ? m_writer.EndObject() : m_writer.EndArray();
    }

    HRESULT Value(const Name& name, const VARIANT& value) {
        // Without a name the whole VARIANT is handed over, floats and doubles included; only named
        // ones take the typed calls below.
        if (!name) return m_writer.WriteVariantValue(value);
        if (value.vt == VT_R4) return m_writer.WriteFloat(NameText(name), value.fltVal);
        if (value.vt == VT_R8) return m_writer.WriteDouble(NameText(name), value.dblVal);
        return m_writer.WriteVariant(NameText(name), value);
    }

    HRESULT Rounded(const Name& name, double value, LONG decimals) {
        const auto writer = Query<IJSONWriter2>(&m_writer);
        if (!writer) return E_NOINTERFACE;
        return name ? writer->WriteDoubleWithPrecision(NameText(name), value, decimals)
                    : writer->WriteDoubleWithPrecisionValue(value, decimals);
    }

    HRESULT Unsigned(const Name& name, ULONGLONG value) {
        const auto writer = Query<IJSONWriter3>(&m_writer);
        if (!writer) return E_NOINTERFACE;
        return name ? writer->WriteUInt64(NameText(name), value) : writer->WriteUInt64Value(value);
    }

    HRESULT Stream(const Name& name, IStream& stream) {
        const auto writer = Query<IJSONWriterImpl>(&m_writer);
        // One call serves both cases here, so an unset name goes out as the empty text of
        // `NameText`.
        return writer ? writer->WriteStreamValue(NameText(name), &stream) : E_NOINTERFACE;
    }

private:
    // Held without a reference of its own, so the writer must outlive this object.
    IJSONWriter& m_writer;
};

}  // namespace vemo::json
