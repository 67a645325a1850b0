#include "transport/settings/host_environment.h"

#include "hubkit/uid_value.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo {
namespace {

constexpr LONG kErrorLevel = 1;

ComPtr<IUnknown> HostingEnvironment() noexcept {
    const auto manager = CreateInstanceAs<IEnvironmentManager>(CLSID_EnvironmentManager);
    ComPtr<IUID> id;
    ComPtr<IUnknown> environment;
    if (manager && SUCCEEDED(CreateUid(IHostLog::kIID, id.put()))) manager->GetEnvironment(id.get(), environment.put());
    return environment;
}

}  // namespace

bool IsRunningInServer() noexcept { return HostingEnvironment() != nullptr; }

void WriteHostingServerLog(HostLogCode code, StringView text) {
    const auto log = Query<IHostLog>(HostingEnvironment());
    if (ComPtr<ILog> sink; log && SUCCEEDED(log->GetSink(sink.put())) && sink)
        sink->AddMessage(kErrorLevel, static_cast<LONG>(code), BString(text));
}

std::optional<bool> HostShowsDialogs() noexcept {
    const auto logger = CreateInstanceAs<IMessageLogger>(CLSID_MessageLogger);
    VARIANT_BOOL show = VARIANT_FALSE;
    if (!logger || FAILED(logger->get_ShowDialogs(&show))) return std::nullopt;
    return show != VARIANT_FALSE;
}

}  // namespace vemo
