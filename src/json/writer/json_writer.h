/*
 * Puts a COM interface in front of the JSON emitter. Calls for an object's members hand their name
 * to Member, calls for an array's elements go through Element without one, and both end in Emit,
 * as do the calls that open and close containers. Emit runs one operation on the emitter, turns
 * exceptions into an HRESULT and flushes the output. An output has to be open first, or these
 * calls are refused.
 */
#pragma once

#include <functional>

#include "json/supports_error_info.h"
#include "json/writer/emitter.h"
#include "module/component.h"
#include "vemo/classes.h"
#include "vemo/json.h"

namespace vemo {

// Commas, nesting and number formats are the emitter's business; this class converts arguments and
// guards the COM boundary. Names and strings travel as views of the caller's memory, which must
// stay unchanged during the call.
class JSONWriter final
    : public Component<JSONWriter, IJSONWriter4, IJSONWriterImpl, SupportsErrorInfo, ICPPJSONWriterOptions> {
    using Emitter = json::Emitter;
    using enum json::Container;

public:
    static constexpr ClassInfo kClass{CLSID_JSONWriter, u"JSONWriter"};

    HRESULT putref_OutputStream(IStream* stream) noexcept override;
    HRESULT get_OutputStream(IStream** stream) noexcept override { return m_emitter.Out().Stream().CopyTo(stream); }
    HRESULT CreateMemoryStream() noexcept override;
    HRESULT GetOutputBuffer(SAFEARRAY** bytes) noexcept override;
    HRESULT GetOutputString(BSTR* text) noexcept override;
    HRESULT put_WriteFormatted(VARIANT_BOOL formatted) noexcept override;
    HRESULT put_IndentLevel(LONG spaces) noexcept override;
    // The flag is kept for those who read it back, but every text is escaped alike whatever it says: hosts' readers
    // take all that the escaping gives.
    HRESULT put_EscapeMode(VARIANT_BOOL escape) noexcept override {
        // Only VARIANT_TRUE, which is -1, sets the flag: a caller that passes 1 reads back
        // VARIANT_FALSE.
        m_escape = escape == VARIANT_TRUE;
        return S_OK;
    }
    virtual HRESULT get_EscapeMode(VARIANT_BOOL* escape) noexcept {
        if (!escape) return E_POINTER;
        *escape = m_escape ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // Survives Reset, and a limit above 16 limits nothing. With a limit of 2, WriteDoubleValue
    // writes 1.23456 as 1.23, while WriteDoubleWithPrecisionValue with 4 decimals still writes
    // 1.2346. Floats and dates ignore the limit.
    void put_MaxDecimals(USHORT decimals) noexcept override { m_emitter.SetMaxDecimals(decimals); }
    HRESULT Reset() noexcept override;

    // Inside an object the name is required; in an array or at the top level it must be null.
    // Otherwise the emitter answers E_UNEXPECTED.
    HRESULT StartObject(BSTR name) noexcept override { return Emit(&Emitter::Start, OptionalName(name), Object); }
    HRESULT EndObject() noexcept override { return Emit(&Emitter::End, Object); }
    HRESULT StartArray(BSTR name) noexcept override { return Emit(&Emitter::Start, OptionalName(name), Array); }
    // Closes the innermost container only: E_UNEXPECTED when that is an object or when nothing is
    // open.
    HRESULT EndArray() noexcept override { return Emit(&Emitter::End, Array); }

    HRESULT WriteVariant(BSTR name, VARIANT value) noexcept override { return Member(&Emitter::Value, name, value); }
    HRESULT WriteString(BSTR name, BSTR value) noexcept override { return Member(&Emitter::Text, name, View(value)); }
    HRESULT WriteBoolean(BSTR name, VARIANT_BOOL value) noexcept override {
        // Any non-zero value counts as true, not VARIANT_TRUE alone.
        return WriteVariant(name, Variant(value != 0));
    }
    HRESULT WriteByte(BSTR name, BYTE value) noexcept override { return WriteInt64(name, value); }
    HRESULT WriteShort(BSTR name, SHORT value) noexcept override { return WriteInt64(name, value); }
    HRESULT WriteLong(BSTR name, LONG value) noexcept override { return WriteInt64(name, value); }
    // BYTE, SHORT and LONG come here as well, since LONGLONG holds all their values.
    HRESULT WriteInt64(BSTR name, LONGLONG value) noexcept override { return Member(&Emitter::Signed, name, value); }
    HRESULT WriteUInt64(BSTR name, ULONGLONG value) noexcept override {
        // Kept apart from the signed path, which would write 18446744073709551615 as -1.
        return Member(&Emitter::Unsigned, name, value);
    }
    // Has its own path because widening would show digits that the float never had: 0.1f gives
    // 0.100000001 here, but 0.10000000149011612 as a double.
    HRESULT WriteFloat(BSTR name, float value) noexcept override { return Member(&Emitter::Float, name, value); }
    HRESULT WriteDouble(BSTR name, double value) noexcept override { return Member(&Emitter::Double, name, value); }
    HRESULT WriteDoubleWithPrecision(BSTR name, double value, LONG decimals) noexcept override {
        // The smaller of `decimals` and the limit wins for a member. Outside 0 to 16, `decimals`
        // is ignored and the value is written as WriteDouble would.
        return Member(&Emitter::Rounded, name, value, decimals);
    }
    HRESULT WriteDate(BSTR name, DATE value, VARIANT_BOOL asText) noexcept override {
        return Member(&Emitter::Date, name, value, asText != 0);
    }
    HRESULT WriteByteArray(BSTR name, SAFEARRAY* bytes) noexcept override {
        return Member(&Emitter::Bytes, name, bytes);
    }
    // A zeroed VARIANT has the type VT_EMPTY, which the emitter writes as null.
    HRESULT WriteNull(BSTR name) noexcept override { return WriteVariant(name, VARIANT{}); }
    HRESULT WriteRawValue(BSTR name, const char16_t* text) noexcept override {
        return Member(&Emitter::Raw, name, ViewToNul(text));
    }
    HRESULT WriteRawBytes(BSTR name, const BYTE* bytes, ULONG size) noexcept override;
    HRESULT WriteStreamValue(BSTR name, IStream* stream) noexcept override;

    // This and the other element calls work only directly inside an array; in an object or at the
    // top level the emitter answers E_INVALIDARG.
    HRESULT WriteVariantValue(VARIANT value) noexcept override { return Element(&Emitter::Value, value); }
    HRESULT WriteStringValue(BSTR value) noexcept override { return Element(&Emitter::Text, View(value)); }
    HRESULT WriteBooleanValue(VARIANT_BOOL value) noexcept override { return WriteVariantValue(Variant(value != 0)); }
    HRESULT WriteByteValue(BYTE value) noexcept override { return WriteInt64Value(value); }
    HRESULT WriteShortValue(SHORT value) noexcept override { return WriteInt64Value(value); }
    HRESULT WriteLongValue(LONG value) noexcept override { return WriteInt64Value(value); }
    HRESULT WriteInt64Value(LONGLONG value) noexcept override { return Element(&Emitter::Signed, value); }
    HRESULT WriteUInt64Value(ULONGLONG value) noexcept override { return Element(&Emitter::Unsigned, value); }
    HRESULT WriteFloatValue(float value) noexcept override { return Element(&Emitter::Float, value); }
    HRESULT WriteDoubleValue(double value) noexcept override { return Element(&Emitter::Double, value); }
    HRESULT WriteDoubleWithPrecisionValue(double value, LONG decimals) noexcept override {
        return Element(&Emitter::Rounded, value, decimals);
    }
    HRESULT WriteDateValue(DATE value, VARIANT_BOOL asText) noexcept override {
        return Element(&Emitter::Date, value, asText != 0);
    }
    HRESULT WriteByteArrayValue(SAFEARRAY* bytes) noexcept override { return Element(&Emitter::Bytes, bytes); }
    HRESULT WriteNullValue() noexcept override { return WriteVariantValue(VARIANT{}); }
    HRESULT WriteRawElement(const char16_t* text) noexcept override { return Element(&Emitter::Raw, ViewToNul(text)); }
    HRESULT WriteRawText(const char16_t* text) noexcept override;

    /// Runs `write` on the emitter. A caller's stream holds all that was written when this returns.
    template <class Write, class... Arguments>
    HRESULT Emit(Write write, Arguments&&... arguments) noexcept {
        if (!m_emitter.Out().IsOpen()) return E_UNEXPECTED;
        HRESULT result;
        try {
            // Accepts a pointer to an emitter method as well as a lambda that takes the emitter.
            // An exception must not get past this block, as leaving a noexcept function would end
            // the process.
            result = std::invoke(write, m_emitter, arguments...);
        } catch (...) {
            result = CurrentExceptionResult();
        }
        // Runs after a failed write too, so whatever was put out before the failure is also
        // flushed.
        const HRESULT flushed = m_emitter.Out().Flush();
        // The write's own failure takes precedence over that of the flush. Success codes pass
        // through, such as the S_FALSE for an empty stream.
        return FAILED(flushed) && SUCCEEDED(result) ? flushed : result;
    }

    // Keeps a null name apart from an empty one: null means no name at all, while an empty name
    // inside an object is refused.
    static json::Name OptionalName(BSTR name) noexcept { return name ? json::Name(View(name)) : std::nullopt; }

private:
    // Passes a name even when the BSTR is null, so a member call inside an array fails with
    // E_INVALIDARG instead of adding an element.
    template <class Write, class... Arguments>
    HRESULT Member(Write write, BSTR name, Arguments&&... arguments) noexcept {
        return Emit(write, json::Name(View(name)), arguments...);
    }

    template <class Write, class... Arguments>
    HRESULT Element(Write write, Arguments&&... arguments) noexcept {
        return Emit(write, json::Name(), arguments...);
    }

    // Owns the output along with the layout state; Reset clears the latter and leaves the output
    // in place.
    Emitter m_emitter;
    bool m_escape = true;
};

}  // namespace vemo
