// tzdata's source, as the zone folder holds it. Every zone and link that the text names is worked out.
#include <vector>

#include "fuzzing.h"
#include "platform/zones/zone_source.h"

namespace vemo::fuzz {
namespace {

constexpr std::size_t kMostNames = 8;
constexpr int kLastYear = 2200;

/// The names of the zone and link lines, as far as a split at spaces finds them.
std::vector<std::string_view> NamesIn(std::string_view input) {
    std::vector<std::string_view> names;
    while (!input.empty() && names.size() < kMostNames) {
        std::string_view line = input.substr(0, input.find('\n'));
        input.remove_prefix(std::min(input.size(), line.size() + 1));
        const bool isLink = line.starts_with("L ");
        if (!isLink && !line.starts_with("Z ")) continue;
        line.remove_prefix(2);
        if (isLink) line.remove_prefix(std::min(line.size(), line.find(' ') + 1));
        names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

}  // namespace

void Try(std::string_view input) {
    for (const std::string_view name : NamesIn(input)) {
        const auto periods = SourcePeriodsIn(input, name, kLastYear);
        for (std::size_t k = 1; k < periods.size(); ++k) Expect(periods[k - 1].start < periods[k].start);
    }
}

}  // namespace vemo::fuzz
