/*
 * Builds the headers of a ZIP archive as strings of bytes: one before each entry's data, one for
 * each entry in the directory, and the records that close the file. The functions keep no state;
 * offsets and sizes come from the caller, who must write the results where those say. Values too
 * large for the old fields are replaced by a marker there and given in full in zip64 fields or
 * records.
 */
#include "streams/archives/zip/zip_records.h"

#include <zlib.h>

#include <algorithm>

namespace vemo {
namespace {

constexpr ULONG kLocalSignature = 0x04034B50;
constexpr ULONG kDirectorySignature = 0x02014B50;
constexpr ULONG kEndSignature = 0x06054B50;
constexpr ULONG kEnd64Signature = 0x06064B50;
constexpr ULONG kLocator64Signature = 0x07064B50;

constexpr USHORT kPlainVersion = 20;
constexpr USHORT kZip64Version = 45;
constexpr USHORT kBestCompressionFlag = 0x0002;
constexpr USHORT kUtf8Flag = 0x0800;

constexpr USHORT kZip64Field = 0x0001;
constexpr USHORT kUnicodePathField = 0x7075;
constexpr BYTE kUnicodePathVersion = 1;
constexpr USHORT kGrowthHintField = 0xA220;
constexpr USHORT kGrowthHintSignature = 0xA028;
constexpr USHORT kNone = 0;

// Appends each field's memory in order and without padding. The argument's type decides the width,
// so constants must have the exact type of their field, and the host must be little-endian, as the
// format is.
template <class... Fields>
std::string Bytes(Fields... fields) {
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
    return bytes;
}

template <class Narrow>
Narrow Saturated(ULONGLONG value) noexcept {
    // The largest value of the narrow type doubles as the zip64 marker: 70,000 entries become
    // 65,535 in a 16-bit field.
    return static_cast<Narrow>(std::min<ULONGLONG>(value, static_cast<Narrow>(-1)));
}

std::string ExtraField(USHORT id, const std::string& data) { return Bytes(id, Saturated<USHORT>(data.size())) + data; }

/// Despite the UTF-8 flag, unzip takes a name for code page 437 unless this field repeats it.
std::string UnicodePathField(const std::string& name) {
    // Plain ASCII reads the same either way and needs no field. The limit keeps the name, with the
    // 5 bytes before it, within the field's 16-bit length.
    if (name.size() > INT16_MAX || std::ranges::all_of(name, [](unsigned char c) { return c < 0x80; })) return {};
    // Readers compare this with the name in the header and ignore the field if the two differ.
    const auto crc = static_cast<ULONG>(crc32_z(0, reinterpret_cast<const Bytef*>(name.data()), name.size()));
    return ExtraField(kUnicodePathField, Bytes(kUnicodePathVersion, crc) + name);
}

USHORT FlagsOf(const ZipRecord& record) noexcept {
    // libzip refuses the whole archive when a name with a control character claims to be UTF-8.
    const bool isText = std::ranges::none_of(record.name, [](unsigned char c) { return c < ' '; });
    // Neither flag announces sizes after the data, so the headers themselves must end up with the
    // final checksum and sizes.
    return (isText ? kUtf8Flag : 0) | (record.method == kZipDeflated ? kBestCompressionFlag : 0);
}

/// The run of fields that both headers have.
std::string SharedFields(const ZipRecord& record, bool zip64, const std::string& extra) {
    // Both sizes are marked together, because the zip64 field of either header carries both.
    const auto size = [&](ULONGLONG value) { return static_cast<ULONG>(zip64 ? kZip64Threshold : value); };
    return Bytes(zip64 ? kZip64Version : kPlainVersion, FlagsOf(record), record.method, record.dosTime, record.crc,
                 size(record.compressedSize), size(record.size), Saturated<USHORT>(record.name.size()),
                 Saturated<USHORT>(extra.size()));
}

}  // namespace

ULONG ToDosTime(std::time_t time) noexcept {
    constexpr int kFirstYear = 80;
    constexpr int kYears = 128;
    // 1 January 1980, 00:00:00, as packed below; kLatest is 31 December 2107, 23:59:58.
    constexpr ULONG kEarliest = 0x00210000;
    constexpr ULONG kLatest = 0xFF9FBF7D;

    // tzset goes first because localtime_r, unlike localtime, need not look at the time zone
    // setting itself.
    std::tm local{};
    ::tzset();
    if (!::localtime_r(&time, &local)) return 0;
    if (local.tm_year < kFirstYear) return kEarliest;
    if (local.tm_year >= kFirstYear + kYears) return kLatest;
    // 15 March 2024, 13:45:30 gives 44, 3 and 15 for the date, 0x586F, and 13, 45 and 15 for the
    // time, 0x6DAF. Seconds are halved to fit five bits, so odd ones round down.
    const auto date = static_cast<ULONG>((local.tm_year - kFirstYear) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    return date << 16 | static_cast<ULONG>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

std::string LocalHeader(const ZipRecord& record) {
    std::string extra = UnicodePathField(record.name);
    if (record.IsLarge()) {
        // Either field takes 20 bytes, 4 of heading and 16 of data, so the header keeps its length
        // when an entry that may be large turns out to be so. The full size comes first here,
        // unlike in the shared fields.
        extra += ExtraField(kZip64Field, Bytes(record.size, record.compressedSize));
    } else if (record.mayBeLarge) {
        // The format's own padding, of the same length: a small entry stays readable without zip64.
        extra += ExtraField(kGrowthHintField, Bytes(kGrowthHintSignature, kNone, ULONG{0}, ULONGLONG{0}));
    }
    return Bytes(kLocalSignature) + SharedFields(record, record.IsLarge(), extra) + record.name + extra;
}

std::string DirectoryHeader(const ZipRecord& record) {
    // A small entry that starts far into the archive needs zip64 as well; its two sizes then move
    // to the extra field along with the offset.
    const bool zip64 = record.IsLarge() || record.offset >= kZip64Threshold;
    std::string extra = UnicodePathField(record.name);
    if (zip64) extra += ExtraField(kZip64Field, Bytes(record.size, record.compressedSize, record.offset));
    const auto offset = static_cast<ULONG>(zip64 ? kZip64Threshold : record.offset);
    // The three zeros are the comment's length, the disk and the internal attributes.
    return Bytes(kDirectorySignature, kZip64Version) + SharedFields(record, zip64, extra) +
           Bytes(kNone, kNone, kNone, record.attributes, offset) + record.name + extra;
}

std::string EndOfDirectory(ULONGLONG count, ULONGLONG offset, ULONGLONG size) {
    std::string bytes;
    // A count of exactly 65,535 already needs zip64, since that value is the marker.
    if (count >= UINT16_MAX || offset >= kZip64Threshold || size >= kZip64Threshold) {
        constexpr ULONG kThisDisk = 0;
        constexpr ULONG kDiskCount = 1;
        const std::string body = Bytes(kZip64Version, kZip64Version, kThisDisk, kThisDisk, count, count, size, offset);
        // The stated size leaves out the signature and itself, so it is 44. The locator points to
        // offset + size, so these bytes must directly follow the directory: one at 1,000 with 200
        // bytes puts this record at 1,200.
        bytes = Bytes(kEnd64Signature, ULONGLONG{body.size()}) + body +
                Bytes(kLocator64Signature, kThisDisk, offset + size, kDiskCount);
    }
    // Written in either case, also for an archive without entries.
    return bytes + Bytes(kEndSignature, kNone, kNone, Saturated<USHORT>(count), Saturated<USHORT>(count),
                         Saturated<ULONG>(size), Saturated<ULONG>(offset), kNone);
}

}  // namespace vemo
