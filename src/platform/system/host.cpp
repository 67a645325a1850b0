/*
 * Keeps one process-wide pointer to the host's services; null installs the empty table, so readers
 * always get a valid pointer.
 */
#include "vemo/platform/host.h"

#include <atomic>

namespace vemo {
namespace {

constexpr HostServices kNoServices;
constinit std::atomic<const HostServices*> installedServices{&kNoServices};

}  // namespace

void SetHostServices(const HostServices* services) noexcept { installedServices = services ? services : &kNoServices; }

const HostServices* GetHostServices() noexcept { return installedServices; }

}  // namespace vemo
