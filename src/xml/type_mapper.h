/*
 * Offers one method per XML scalar type in each direction, nearly all of them one-line calls into
 * two shared helpers. Parse turns text into a value and Print turns a value into text, both
 * steered by a VARTYPE tag. The two object creation methods share CreateObject and the class
 * registry, which is the only state kept here; the conversions depend on their arguments alone.
 */
#pragma once

#include "hubkit/xml_values.h"
#include "module/component.h"
#include "vemo/xml.h"
#include "xml/class_registry.h"

namespace vemo {

/// The text forms of values, and the classes of XML types. Creation by identifier gives the thread's own instance.
class XMLTypeMapper final : public Component<XMLTypeMapper, IXMLTypeMapper3, IXMLTypeMapperImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLTypeMapper, u"XMLTypeMapper", u"\"vemoSystem.XMLTypeMapper\"",
                                      u"\"vemoSystem.hlp\""};

    HRESULT CreateObjectFromType(BSTR namespaceURI, BSTR typeName, IUnknown** object) noexcept override {
        return CreateObject(namespaceURI, typeName, kReportErrors, object);
    }
    // For callers that expect unknown types: the same lookup, but a miss gives the bare error
    // code, without log entry or report.
    HRESULT CreateObjectFromTypeQuiet(BSTR namespaceURI, BSTR typeName, IUnknown** object) noexcept override {
        return CreateObject(namespaceURI, typeName, kQuiet, object);
    }

    HRESULT StringToBoolean(BSTR text, VARIANT_BOOL* value) noexcept override { return Parse(text, VT_BOOL, value); }
    HRESULT StringToByte(BSTR text, BYTE* value) noexcept override { return Parse(text, VT_UI1, value); }
    HRESULT StringToShort(BSTR text, SHORT* value) noexcept override { return Parse(text, VT_I2, value); }
    HRESULT StringToUInt16(BSTR text, USHORT* value) noexcept override { return Parse(text, VT_UI2, value); }
    HRESULT StringToInteger(BSTR text, LONG* value) noexcept override { return Parse(text, VT_I4, value); }
    HRESULT StringToUInt32(BSTR text, ULONG* value) noexcept override { return Parse(text, VT_UI4, value); }
    HRESULT StringToInt64(BSTR text, LONGLONG* value) noexcept override { return Parse(text, VT_I8, value); }
    /// Alone among them it takes a null text for a bad number.
    HRESULT StringToFloat(BSTR text, float* value) noexcept override { return ParseXmlValue(View(text), VT_R4, value); }
    HRESULT StringToDouble(BSTR text, double* value) noexcept override { return Parse(text, VT_R8, value); }
    HRESULT StringToDate(BSTR text, DATE* value) noexcept override { return Parse(text, VT_DATE, value); }
    // The caller owns the array that comes back.
    HRESULT StringToBinary(BSTR text, SAFEARRAY** bytes) noexcept override {
        return Parse(text, kByteArrayType, bytes);
    }

    // VARIANT_BOOL and SHORT are the same C++ type, so the tag alone makes this print a truth
    // value and ShortToString a number.
    HRESULT BooleanToString(VARIANT_BOOL value, BSTR* text) noexcept override { return Print({VT_BOOL, value}, text); }
    HRESULT ByteToString(BYTE value, BSTR* text) noexcept override { return Print({VT_UI1, value}, text); }
    HRESULT ShortToString(SHORT value, BSTR* text) noexcept override { return Print({VT_I2, value}, text); }
    HRESULT UInt16ToString(USHORT value, BSTR* text) noexcept override { return Print({VT_UI2, value}, text); }
    HRESULT IntegerToString(LONG value, BSTR* text) noexcept override { return Print({VT_I4, value}, text); }
    HRESULT UInt32ToString(ULONG value, BSTR* text) noexcept override { return Print({VT_UI4, value}, text); }
    HRESULT Int64ToString(LONGLONG value, BSTR* text) noexcept override { return Print({VT_I8, value}, text); }
    HRESULT FloatToString(float value, BSTR* text) noexcept override { return Print({VT_R4, value}, text); }
    HRESULT DoubleToString(double value, BSTR* text) noexcept override { return Print({VT_R8, value}, text); }
    // DATE is a double underneath; without VT_DATE the value would print as a plain number.
    HRESULT DateToString(DATE value, BSTR* text) noexcept override { return Print({VT_DATE, value}, text); }
    // Breaks the text into lines; call BinaryToBase64 with VARIANT_FALSE to get it in one piece.
    HRESULT BinaryToString(SAFEARRAY** bytes, BSTR* text) noexcept override {
        return BinaryToBase64(bytes, VARIANT_TRUE, text);
    }

    HRESULT BinaryToBase64(SAFEARRAY** bytes, VARIANT_BOOL lineBreaks, BSTR* text) noexcept override;
    HRESULT FormatDouble(double value, const char16_t* format, BSTR* text) noexcept override;

private:
    // T has to be the C type that belongs to the tag, such as LONG with VT_I4, since the compiler
    // cannot notice a mismatch. A null text is E_POINTER, whereas an empty BSTR goes on to the
    // parser.
    template <class T>
    static HRESULT Parse(BSTR text, VARTYPE type, T* value) noexcept {
        return text ? ParseXmlValue(View(text), type, value) : E_POINTER;
    }
    // Clears the output before formatting, so a value that cannot be formatted leaves a null text.
    static HRESULT Print(const Variant& value, BSTR* text) noexcept;

    // Names for the flag of CreateObject, so that the calls above can be read without looking up
    // its meaning.
    static constexpr bool kQuiet = true;
    static constexpr bool kReportErrors = false;
    HRESULT CreateObject(BSTR namespaceURI, BSTR typeName, bool quiet, IUnknown** object) noexcept;
    // The flag comes from the call that happens to trigger the loading, so a quiet first call
    // keeps invalid registry files out of the host log.
    void LoadClassRegistry(bool quiet);

    // Filled by the first CreateObject and reused by later ones. No lock guards it, which fits an
    // instance that belongs to one thread.
    ClassRegistry m_classes;
};

}  // namespace vemo
