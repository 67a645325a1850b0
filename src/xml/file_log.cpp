#include "xml/file_log.h"

#include <unistd.h>

#include "hubkit/file_system.h"
#include "hubkit/format.h"
#include "hubkit/replacing_file.h"
#include "hubkit/stream_io.h"
#include "hubkit/xml_values.h"
#include "platform/xml/sax.h"
#include "platform/zones/local_time.h"
#include "xml/attributes.h"
#include "xml/writer.h"

namespace vemo {
namespace {

constexpr LONGLONG kMegabyte = 1 << 20;
constexpr double kNoElapsedTime = -1;
constexpr StringView kRefusedInName{u"/\\\"\0", 4};
constexpr StringView kLevelNames[] = {u"Error", u"Warning", u"Normal", u"Detailed", u"Debug"};

/// Gives `write` a writer, and the file all that it wrote.
template <class Write>
HRESULT WriteAtOnce(File& file, Write write) {
    ComPtr<IMemoryBlobStream> memory;
    RETURN_IF_FAILED(CreateBlobStream({}, memory));
    const auto writer = Make<XMLWriter>();
    RETURN_IF_FAILED(writer->WriteTo(memory.get()));
    RETURN_IF_FAILED(write(*writer));
    return file.WriteAll(BytesOf(*memory)) ? S_OK : E_FAIL;
}

/// Whole or not at all: a reader must never find half a declaration.
HRESULT WriteWrapper(StringView path, StringView dataName) {
    File file;
    ReplacingFile replacing(path);
    if (!replacing.Create(file)) return E_FAIL;
    RETURN_IF_FAILED(WriteAtOnce(file, [&](IXMLWriter& writer) {
        RETURN_IF_FAILED(writer.WriteXMLDeclaration());
        return writer.WriteRaw(
            BString(Format(R"(<!DOCTYPE Log [<!ENTITY data SYSTEM "{}">]><Log>&data;</Log>)", dataName)));
    }));
    return replacing.Commit(file) ? S_OK : E_FAIL;
}

/// The length up to the end of the last line. What follows it is a message that the disk or the process did not finish.
std::optional<ULONGLONG> WholeLinesLength(StringView path) {
    constexpr std::size_t kBlockSize = 4096;
    File file;
    const auto length = file.Open(path, File::Mode::Read) ? file.GetLength() : std::nullopt;
    if (!length) return std::nullopt;
    char block[kBlockSize];
    for (ULONGLONG end = *length; end > 0;) {
        const ULONGLONG start = end - std::min<ULONGLONG>(end, kBlockSize);
        const auto count = file.Seek(static_cast<LONGLONG>(start)) ? file.Read(block, end - start) : std::nullopt;
        if (!count || *count != end - start) return std::nullopt;
        if (const auto last = std::string_view(block, *count).rfind('\n'); last != std::string_view::npos)
            return start + last + 1;
        end = start;
    }
    return 0;
}

String LocalTimeText() {
    const SYSTEMTIME now = GetLocalTime();
    DATE date = 0;
    SystemTimeToVariantTime(&now, &date);
    XmlScalarText text;
    text.Format(Variant(VT_DATE, date));
    return ToUtf16(text.view());
}

}  // namespace

XMLFileLog::XMLFileLog() noexcept : m_process(getpid()), m_thread(gettid()) {}

HRESULT XMLFileLog::Init(LONG limitInMegabytes, LONG level, BSTR folder, BSTR name) noexcept try {
    // The name goes into a path, and between the quotes of the entity's declaration.
    if (!folder || !name || View(name).find_first_of(kRefusedInName) != StringView::npos || !IsXmlText(View(name)))
        return E_INVALIDARG;
    const std::lock_guard lock(m_mutex);
    m_sizeLimit = limitInMegabytes * kMegabyte;
    m_level = level;
    String basePath(View(folder));
    if (!basePath.ends_with(u'/')) basePath += u'/';
    return OpenLogFiles(basePath.append(View(name)), false);
}
CATCH_RETURN

HRESULT XMLFileLog::OpenLogFiles(String basePath, bool emptied) {
    const String dataPath = basePath + u".dat";
    RETURN_IF_FAILED(WriteWrapper(basePath + u".xml", FileNameOf(dataPath)));
    File data;
    if (emptied && !data.Open(dataPath, File::Mode::Create)) return E_FAIL;
    if (!data.Open(dataPath, File::Mode::Append)) return E_FAIL;
    if (const auto whole = WholeLinesLength(dataPath); whole && whole != data.GetLength()) data.SetLength(*whole);
    m_data = std::move(data);
    m_basePath = std::move(basePath);
    return S_OK;
}

HRESULT XMLFileLog::AddMessageEx(LONG level, BSTR method, LONG code, double elapsed, BSTR message) noexcept try {
    const std::lock_guard lock(m_mutex);
    if (level > m_level || !m_data.IsOpen()) return S_OK;

    const auto attributes = Make<XMLAttributes>();
    attributes->Add(u"time", {}, LocalTimeText());
    if (level >= 1 && level <= std::ssize(kLevelNames)) attributes->Add(u"level", {}, kLevelNames[level - 1]);
    attributes->Add(u"code", {}, Format("{}", code));
    attributes->Add(u"process", {}, Format("{}", m_process));
    attributes->Add(u"thread", {}, Format("{}", m_thread));
    if (elapsed != kNoElapsedTime) attributes->Add(u"elapsed", {}, Format("{:.4f}", elapsed));
    if (!View(method).empty()) attributes->Add(u"method", {}, View(method));
    WriteLogEntry(*attributes, View(message));
    return S_OK;
} catch (...) {
    return S_OK;  // A log that cannot be written must not fail the work that it describes.
}

HRESULT XMLFileLog::WriteLogEntry(IXMLAttributes& attributes, StringView message) {
    // The old messages go, with no numbered copies: hosts size the folder of logs by the limit alone.
    if (std::cmp_greater(m_data.GetLength().value_or(0), m_sizeLimit)) RETURN_IF_FAILED(OpenLogFiles(m_basePath, true));
    const auto whole = m_data.GetLength();
    if (!whole) return E_FAIL;
    String line(message);
    std::ranges::replace(line, u'\r', u' ');
    std::ranges::replace(line, u'\n', u' ');
    const HRESULT result = WriteAtOnce(m_data, [&](IXMLWriter& writer) {
        RETURN_IF_FAILED(writer.WriteStartTag(u"Msg"_bstr, nullptr, &attributes, nullptr, VARIANT_FALSE));
        RETURN_IF_FAILED(writer.WriteText(BString(line)));
        RETURN_IF_FAILED(writer.WriteEndTag());
        return writer.WriteNewLine();
    });
    // A full disk may have taken part of the line, which the next message would be glued onto.
    if (FAILED(result)) m_data.SetLength(*whole);
    return result;
}

}  // namespace vemo
