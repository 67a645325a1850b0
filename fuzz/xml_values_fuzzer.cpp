// The typed reads of both XML readers. The first byte chooses the element's xsi:type, the rest is its text.
#include <filesystem>
#include <fstream>

#include "fuzzing.h"
#include "vemo/xml.h"

namespace vemo::fuzz {
namespace {

// The first byte modulo 15 picks the name: a byte of 65 gives index 5, `unsignedShort`. Another
// order or length gives the same input another type.
constexpr const char16_t* kTypes[] = {u"boolean",       u"unsignedByte", u"short", u"int",    u"long",
                                      u"unsignedShort", u"unsignedInt",  u"float", u"double", u"dateTime",
                                      u"base64Binary",  u"string",       u"byte",  u"date",   u"token"};

/// What a read answered and the bits that it gave, which compare equal only for equal values of one type.
struct Answer {
    HRESULT result = S_OK;
    std::string value;

    bool operator==(const Answer&) const = default;
};

// `value` comes by reference because callers pass a read's result and its target in one call. The
// arguments may be evaluated in either order, but the body looks at `value` only after the read
// has filled it; a copy could be taken too early.
template <class T>
Answer AnswerOf(HRESULT result, const T& value) {
    Answer answer{result, {}};
    // Two failures with the same HRESULT compare equal, whatever the reads left in their targets.
    if (FAILED(result)) return answer;
    if constexpr (std::is_same_v<T, SAFEARRAY*>) {
        const auto* bytes = static_cast<const char*>(value->pvData);
        answer.value.assign(bytes, value->rgsabound[0].cElements);
        // The array is used up here and the caller's pointer is dead afterwards, which is why
        // `Check` parses a second time before it prints.
        SafeArrayDestroy(value);
    } else {
        // Bits are compared, not numbers: a NaN equals a NaN of the same bits, and 0.0 differs
        // from -0.0.
        answer.value.assign(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return answer;
}

/// One typed read of each reader, with the conversion and the text form of the mapper for its type.
template <class T>
struct TypedRead {
    using Mapper = IXMLTypeMapper3;
    /// Bytes go to the mapper by their array's address.
    using Printed = std::conditional_t<std::is_same_v<T, SAFEARRAY*>, SAFEARRAY**, T>;

    // A pointer to a member of `IXMLReader` converts to this type, so reads named through either
    // interface fit the one field.
    HRESULT (IXMLReader3::*element)(T*) noexcept;
    HRESULT (IXMLTextReader::*text)(T*) noexcept;
    HRESULT (Mapper::*parse)(BSTR, T*) noexcept;
    HRESULT (Mapper::*print)(Printed, BSTR*) noexcept;
};

// Takes a reference so that the address given for an array is that of the caller's variable, not
// of a copy that ends with the call.
template <class T>
auto Printed(T& value) {
    if constexpr (std::is_same_v<T, SAFEARRAY*>) {
        return &value;
    } else {
        return value;
    }
}

/// Without the characters that XML cannot hold. The `>` of a `]]>` must be escaped too.
String Escaped(StringView text) {
    String escaped;
    // A parser turns a literal carriage return into a line feed, so it goes in as a character
    // reference. U+0001 or U+FFFF, for example, falls through every branch and is dropped.
    for (const char16_t c : text) {
        if (c == u'&')
            escaped += u"&amp;";
        else if (c == u'<')
            escaped += u"&lt;";
        else if (c == u'>')
            escaped += u"&gt;";
        else if (c == u'\r')
            escaped += u"&#13;";
        else if ((c >= u' ' && c < 0xFFFE) || c == u'\t' || c == u'\n')
            escaped += c;
    }
    return escaped;
}

// One element in two readers. The element reader stays on its single element for all checks, while
// the text reader moves on to a fresh copy of it at each check.
class Reads {
public:
    Reads(StringView type, StringView text)
        : m_element(
              u"<v xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
              u"xmlns:xsd='http://www.w3.org/2001/XMLSchema' xsi:type='xsd:" +
              String(type) + u"'>" + Escaped(text) + u"</v>") {
        static const ScratchFolder folder;
        m_path = folder.path + "/values.xml";
        String document = u"<r>";
        // Each check uses up one copy: the ten calls of `Check` and the one of `CheckVariant` in
        // `Try` take 11 of the 16. With more than 16 checks `Read` would find no element to answer
        // for.
        for (int i = 0; i < 16; ++i) document += m_element;
        // The temporary stream closes the file at the end of this statement, before the reader
        // opens it.
        std::ofstream(m_path, std::ios::binary) << ToUtf8(document + u"</r>");
        m_textReader = Create<IXMLTextReader>(CLSID_XMLTextReader);
        Expect(m_textReader->ReadFrom(BString(ToUtf16(m_path))) == S_OK);
        m_elementReader = Create<IXMLReader3>(CLSID_XMLReader);
        Expect(Query<IXMLReaderImpl>(m_elementReader)->LoadXML(BString(m_element)) == S_OK);
        // The mapper is given the text as the reader tells it, not `text` itself, from which
        // `Escaped` may have dropped characters.
        Expect(m_elementReader->ReadText(m_text.put()) == S_OK);
    }

    /// Both readers answer as the mapper does for the element's text, and what the mapper writes of a value reads
    /// back to a value that it writes the same.
    template <class T>
    void Check(const TypedRead<T>& read) {
        T value{};
        const Answer expected = AnswerOf(((*m_mapper).*read.parse)(m_text, &value), value);
        T fromElement{};
        Expect(AnswerOf(((*m_elementReader).*read.element)(&fromElement), fromElement) == expected);
        T fromText{};
        VARIANT_BOOL found = VARIANT_FALSE;
        // The first call leaves the root for the first copy. It comes before the early returns
        // below, so each check moves on by exactly one.
        Expect(m_textReader->Read(&found) == S_OK);
        Expect(AnswerOf(((*m_textReader).*read.text)(&fromText), fromText) == expected);

        T parsed{};
        if (FAILED(((*m_mapper).*read.parse)(m_text, &parsed))) return;
        BString printed;
        const HRESULT printing = ((*m_mapper).*read.print)(Printed(parsed), printed.put());
        // Freed ahead of the return for a failed print, which would otherwise leak it.
        if constexpr (std::is_same_v<T, SAFEARRAY*>) SafeArrayDestroy(parsed);
        if (FAILED(printing)) return;
        T again{};
        BString reprinted;
        Expect(((*m_mapper).*read.parse)(printed, &again) == S_OK);
        Expect(((*m_mapper).*read.print)(Printed(again), reprinted.put()) == S_OK);
        // Texts are compared, not values, so the first print may lose detail as long as the second
        // pass changes nothing more.
        Expect(reprinted.view() == printed.view());
        if constexpr (std::is_same_v<T, SAFEARRAY*>) SafeArrayDestroy(again);
    }

    void CheckVariant() {
        Variant fromElement;
        Variant fromText;
        VARIANT_BOOL found = VARIANT_FALSE;
        const HRESULT elementResult = m_elementReader->ReadVariant(fromElement.put());
        Expect(m_textReader->Read(&found) == S_OK);
        const HRESULT textResult = m_textReader->ReadVariant(fromText.put());
        // The element reader has a 64-bit type, and takes an empty text for nothing.
        if (fromElement.vt == VT_I8 || fromElement.vt == VT_EMPTY || fromText.vt == VT_EMPTY) return;
        // Only the results and the types have to agree; the values are not compared here.
        Expect(elementResult == textResult && fromElement.vt == fromText.vt);
    }

private:
    String m_element;
    std::string m_path;
    ComPtr<IXMLTextReader> m_textReader;
    ComPtr<IXMLReader3> m_elementReader;
    ComPtr<IXMLTypeMapper3> m_mapper = Create<IXMLTypeMapper3>(CLSID_XMLTypeMapper);
    BString m_text;
};

}  // namespace

void Try(std::string_view input) {
    if (input.empty()) return;
    const StringView type = kTypes[static_cast<unsigned char>(input[0]) % std::size(kTypes)];
    const String text = ToUtf16(input.substr(1));
    if (text.find(u'\0') != String::npos) return;
    Reads reads(type, text);

    using M = IXMLTypeMapper3;
    // Every typed read runs whatever `xsi:type` says, so a date read of an element marked
    // `boolean` is compared too.
    reads.Check<VARIANT_BOOL>(
        {&IXMLReader::ReadBoolean, &IXMLTextReader::ReadBoolean, &M::StringToBoolean, &M::BooleanToString});
    reads.Check<BYTE>({&IXMLReader::ReadByte, &IXMLTextReader::ReadByte, &M::StringToByte, &M::ByteToString});
    reads.Check<SHORT>({&IXMLReader::ReadShort, &IXMLTextReader::ReadShort, &M::StringToShort, &M::ShortToString});
    reads.Check<LONG>(
        {&IXMLReader::ReadInteger, &IXMLTextReader::ReadInteger, &M::StringToInteger, &M::IntegerToString});
    reads.Check<float>({&IXMLReader::ReadFloat, &IXMLTextReader::ReadFloat, &M::StringToFloat, &M::FloatToString});
    reads.Check<double>({&IXMLReader::ReadDouble, &IXMLTextReader::ReadDouble, &M::StringToDouble, &M::DoubleToString});
    reads.Check<DATE>({&IXMLReader::ReadDate, &IXMLTextReader::ReadDate, &M::StringToDate, &M::DateToString});
    reads.Check<USHORT>(
        {&IXMLReader3::ReadUInt16, &IXMLTextReader::ReadUInt16, &M::StringToUInt16, &M::UInt16ToString});
    reads.Check<ULONG>({&IXMLReader3::ReadUInt32, &IXMLTextReader::ReadUInt32, &M::StringToUInt32, &M::UInt32ToString});
    reads.Check<SAFEARRAY*>(
        {&IXMLReader::ReadBinary, &IXMLTextReader::ReadBinary, &M::StringToBinary, &M::BinaryToString});
    reads.CheckVariant();
}

}  // namespace vemo::fuzz
