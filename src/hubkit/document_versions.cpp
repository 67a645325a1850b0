/*
 * Maps document versions to XML namespaces and back, and picks the stream version to save for a
 * document. The list of known versions serves the namespace lookups and also the counting of
 * releases for the newer products. Adding a version there therefore changes which entry of a save
 * table is chosen, besides making its namespace known.
 */
#include "hubkit/document_versions.h"

namespace vemo {
namespace {

struct KnownVersion {
    LONG number;
    StringView uri;
};

// Must stay sorted by number, because the version lookup is a binary search. Each URI must begin
// with `c_xml_ns_vemo_base`, whose length is cut off before comparing.
constexpr KnownVersion kKnownVersions[] = {
    {0, u"urn:vemo:schemas:0"},     {1, u"urn:vemo:schemas:1"},     {2, u"urn:vemo:schemas:2"},
    {3, u"urn:vemo:schemas:3"},     {4, u"urn:vemo:schemas:4"},     {5, u"urn:vemo:schemas:5"},
    {6, u"urn:vemo:schemas:6"},     {100, u"urn:vemo:schemas:100"}, {101, u"urn:vemo:schemas:101"},
    {110, u"urn:vemo:schemas:110"}, {120, u"urn:vemo:schemas:120"}, {130, u"urn:vemo:schemas:130"},
    {140, u"urn:vemo:schemas:140"}, {200, u"urn:vemo:schemas:200"}, {210, u"urn:vemo:schemas:210"},
    {220, u"urn:vemo:schemas:220"}, {230, u"urn:vemo:schemas:230"}, {240, u"urn:vemo:schemas:240"},
    {250, u"urn:vemo:schemas:250"}, {260, u"urn:vemo:schemas:260"}, {270, u"urn:vemo:schemas:270"},
    {280, u"urn:vemo:schemas:280"}, {290, u"urn:vemo:schemas:290"}, {300, u"urn:vemo:schemas:300"},
    {310, u"urn:vemo:schemas:310"}, {320, u"urn:vemo:schemas:320"}, {330, u"urn:vemo:schemas:330"},
    {340, u"urn:vemo:schemas:340"}, {350, u"urn:vemo:schemas:350"}, {360, u"urn:vemo:schemas:360"},
    {370, u"urn:vemo:schemas:370"},
};

USHORT EntryOrLast(std::initializer_list<USHORT> table, std::ptrdiff_t index) noexcept {
    // A negative index takes the first entry, one past the end the last. The table must not be
    // empty, or the clamp would have its bounds reversed.
    return std::data(table)[std::clamp<std::ptrdiff_t>(index, 0, std::ssize(table) - 1)];
}

}  // namespace

LONG XmlNamespaceUtil::GetNamespaceIndex(StringView uri) noexcept {
    if (!StartsWithNoCase(uri, c_xml_ns_vemo_base)) return -1;
    const std::size_t start = c_xml_ns_vemo_base.size();
    for (LONG index = std::size(kKnownVersions); index-- > 0;) {
        // The prefix has already matched without regard to case, so just the rest is compared. The
        // answer is a position, not a version: the URI ending in 100 gives 7.
        if (uri.substr(start) == kKnownVersions[index].uri.substr(start)) return index;
    }
    return -1;
}

StringView XmlNamespaceUtil::MapVersionToNamespace(vemoTalvikVersion version) noexcept {
    const auto* newer = std::ranges::upper_bound(kKnownVersions, LONG{version}, {}, &KnownVersion::number);
    // The entry before the first newer one is the match: 125 finds 130 and steps back to 120. A
    // version below all known ones has nothing before it and gets the oldest.
    return (newer == kKnownVersions ? newer : newer - 1)->uri;
}

vemoTalvikVersion XmlNamespaceUtil::MapNamespaceToVersion(StringView uri) noexcept {
    const LONG index = GetNamespaceIndex(uri);
    return index < 0 ? vemoTalvikVersionCurrent : vemoTalvikVersion{kKnownVersions[index].number};
}

USHORT HkStreamGetSaveVersion(vemoTalvikVersion document, std::initializer_list<USHORT> table) noexcept {
    // The version number itself is the index: with three entries, version 1 takes the second and
    // version 5 the third.
    return EntryOrLast(table, document);
}

USHORT HkStreamGetProSaveVersion(vemoTalvikVersion document, std::initializer_list<USHORT> proTable,
                                 std::initializer_list<USHORT> table) noexcept {
    if (document < kFirstProVersion) return EntryOrLast(table, document);
    const auto isLaterRelease = [&](const KnownVersion& known) {
        // Leaves out 100, which is entry 0, and 101, which shares that entry because it is no
        // multiple of 10.
        return known.number > kFirstProVersion && known.number <= document && known.number % 10 == 0;
    };
    // The count is the index: 110 gives 1, 140 gives 4 and 200 gives 5, so the gap between 140 and
    // 200 uses up no entries.
    return EntryOrLast(proTable, std::ranges::count_if(kKnownVersions, isLaterRelease));
}

}  // namespace vemo
