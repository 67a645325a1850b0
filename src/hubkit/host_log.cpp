#include "hubkit/host_log.h"

#include "hubkit/uid_value.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo {
namespace {

ComPtr<IUnknown> HostingEnvironment() noexcept {
    const auto manager = CreateInstanceAs<IEnvironmentManager>(CLSID_EnvironmentManager);
    ComPtr<IUID> id;
    ComPtr<IUnknown> environment;
    if (manager && SUCCEEDED(CreateUid(IHostLog::kIID, id.put()))) manager->GetEnvironment(id.get(), environment.put());
    return environment;
}

}  // namespace

bool IsRunningInServer() noexcept { return HostingEnvironment() != nullptr; }

void WriteHostingServerLog(HostLogEvent event, StringView text) {
    const auto log = Query<IHostLog>(HostingEnvironment());
    if (ComPtr<ILog> sink; log && SUCCEEDED(log->GetSink(sink.put())) && sink)
        sink->AddMessage(event.level, event.code, BString(text));
}

}  // namespace vemo
