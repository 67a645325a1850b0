#pragma once

#include "support/values.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo::test {

/// Plays the hosting server, and keeps each message as "level code text".
struct HostLog final : Implements<IHostLog, ILog> {
    /// For as long as the thread's `EnvironmentManager` lives.
    static ComPtr<HostLog> Register() {
        const auto log = Make<HostLog>();
        Require(Create<IEnvironmentManager>(CLSID_EnvironmentManager)
                    ->AddEnvironment(Uid(IHostLog::kIID).get(), log->AsUnknown()));
        return log;
    }

    HRESULT GetSink(ILog** sink) noexcept override { return ComPtr<ILog>(this).CopyTo(sink); }
    HRESULT IsLogging(LONG, VARIANT_BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT AddMessage(LONG level, LONG code, BSTR text) noexcept override {
        lines += std::to_string(level) + " " + std::to_string(code) + " " + ToUtf8(View(text));
        return S_OK;
    }

    std::string lines;
};

}  // namespace vemo::test
