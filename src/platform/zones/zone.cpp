#include "platform/zones/zone.h"

#include <cctz/time_zone.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "platform/zones/zone_file.h"
#include "platform/zones/zone_ids.h"

namespace vemo {
namespace {

using namespace std::chrono;

class FileZone final : public Zone {
public:
    explicit FileZone(cctz::time_zone zone) noexcept : m_zone(zone) {}
    seconds OffsetAt(sys_seconds utc) const noexcept override { return seconds(m_zone.lookup(utc).offset); }

private:
    cctz::time_zone m_zone;
};

/// For the ids that only ICU has, such as "SystemV/EST5" and "GMT+05:30". Their rules never change.
class IcuZone final : public Zone {
public:
    explicit IcuZone(const String& id) : m_zone(icu::TimeZone::createTimeZone(id.c_str())) {
        if (!m_zone) throw std::bad_alloc();
    }

    seconds OffsetAt(sys_seconds utc) const noexcept override {
        int32_t raw = 0;
        int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        m_zone->getOffset(duration<double, std::milli>(utc.time_since_epoch()).count(), false, raw, daylight, status);
        return seconds((raw + daylight) / 1000);
    }

private:
    std::unique_ptr<icu::TimeZone> m_zone;
};

std::unique_ptr<Zone> LoadFileZone(StringView id) {
    const std::string path = ZoneFilePath(id);
    cctz::time_zone zone;
    return !path.empty() && cctz::load_time_zone(path, &zone) ? std::make_unique<FileZone>(zone) : nullptr;
}

struct LoadedZones {
    std::shared_mutex mutex;
    std::map<String, std::unique_ptr<Zone>, std::less<>> byId;
};

}  // namespace

const Zone* Zone::Find(StringView id) {
    static auto& loaded = *new LoadedZones;  // Never destroyed: other threads may outlast the process's statics.
    if (id.empty()) return nullptr;
    {
        const std::shared_lock lock(loaded.mutex);
        if (const auto known = loaded.byId.find(id); known != loaded.byId.end()) return known->second.get();
    }
    auto zone = LoadFileZone(id);
    if (!zone) {
        // Only the canonical id is kept: ICU reads an offset such as "GMT+1" in endlessly many spellings.
        const String canonical = CanonicalZoneId(id);
        if (canonical != id) return Find(canonical);
        zone = std::make_unique<IcuZone>(canonical);
    }
    const std::unique_lock lock(loaded.mutex);
    return loaded.byId.emplace(id, std::move(zone)).first->second.get();
}

}  // namespace vemo
