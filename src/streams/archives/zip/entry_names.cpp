#include "streams/archives/zip/entry_names.h"

#include "hubkit/format.h"

namespace vemo {
namespace {

/// The number after the first dot, or at the start of a name without one.
LONG PartNumber(StringView name) noexcept { return AsLong(name.substr(name.find(u'.') + 1)); }

}  // namespace

// Names keep backslashes, a leading one too, as the family's own archives have them: its readers split on them.
String EntryNameOf(StringView path, StringView basePath) {
    const bool isBelow =
        path.starts_with(basePath) && (basePath.ends_with(u'/') || path.substr(basePath.size()).starts_with(u'/'));
    String name(path.substr(isBelow ? basePath.size() : std::min(path.find_first_not_of(u'/'), path.size())));
    std::ranges::replace(name, u'/', u'\\');
    // Doubled separators mean nothing in a path, but would make a name absolute.
    name.erase(std::unique(name.begin(), name.end(), [](char16_t a, char16_t b) { return a == u'\\' && b == u'\\'; }),
               name.end());
    return name;
}

// The names of the parts, "data.bin.1" after "data.bin" and "data.bin.1.1" after that, are the stored form that
// readers of split entries look for.
String NextPartName(StringView name) {
    const std::size_t dot = name.find(u'.');
    const LONG number = PartNumber(name);
    // Every larger number reads as the largest, so the name would follow itself.
    if (dot == 0 || number == INT32_MAX) return {};
    const StringView base = number == 0 ? name : name.substr(0, dot == StringView::npos ? 0 : dot);
    return Format("{}.{}", base, number + 1);
}

bool HasPartNumber(StringView name) noexcept { return !name.starts_with(u'.') && PartNumber(name) > 0; }

}  // namespace vemo
