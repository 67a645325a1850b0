// The generations of stored documents: their XML namespaces, and the stream version that each of them gets.
#pragma once

#include <initializer_list>

#include "platform/text/text.h"
#include "vemo/platform/bstring.h"
#include "vemo/streams.h"

namespace vemo {

inline constexpr StringView c_xml_ns_vemo_base = u"urn:vemo:schemas:";
inline constexpr StringView c_xml_ns_vemo = u"urn:vemo:schemas:370";
inline constexpr StringView c_xml_ns_vemo_10 = u"urn:vemo:schemas:4";
inline constexpr StringView c_xml_ns_vemo_93 = u"urn:vemo:schemas:3";
inline constexpr BSTR c_bstr_xml_ns_vemo = u"urn:vemo:schemas:370"_bstr;
inline constexpr BSTR c_bstr_xml_ns_vemo_beta = u"urn:vemo:beta"_bstr;

/// The first document version of the newer family of products.
inline constexpr vemoTalvikVersion kFirstProVersion{100};

namespace XmlNamespaceUtil {

/// The place of a namespace among the known ones, the oldest first; -1 for any other. Case does not count.
LONG GetNamespaceIndex(StringView uri) noexcept;
inline bool IsVemoNamespace(StringView uri) noexcept { return GetNamespaceIndex(uri) >= 0; }

/// A version between two known ones has the namespace of the older.
StringView MapVersionToNamespace(vemoTalvikVersion version) noexcept;

/// An unknown namespace sets no limit: it is the current version.
vemoTalvikVersion MapNamespaceToVersion(StringView uri) noexcept;

}  // namespace XmlNamespaceUtil

/// The entry of `table` for document version 0, 1, 2...; the last entry for every later version.
USHORT HkStreamGetSaveVersion(vemoTalvikVersion document, std::initializer_list<USHORT> table) noexcept;

/// The same below `kFirstProVersion`. From there on `proTable` counts the releases 100, 110 ... 140, 200, 210 ...
USHORT HkStreamGetProSaveVersion(vemoTalvikVersion document, std::initializer_list<USHORT> proTable,
                                 std::initializer_list<USHORT> table) noexcept;

}  // namespace vemo
