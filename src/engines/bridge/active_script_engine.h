// The Active Scripting side of an engine, which is the same for every language.
#pragma once

#include <span>

#include "engines/bridge/host_object.h"
#include "hubkit/hash.h"
#include "platform/scripting/active_scripting.h"
#include "vemo/platform/implements.h"

namespace vemo {

struct SourcePosition {
    std::size_t block = 0;  ///< Which of the texts given to the engine.
    ULONG line = 0;         ///< Both count from 0.
    LONG column = 0;
};

/// Thrown for a fault of the script.
struct ScriptError {
    String description;
    std::optional<SourcePosition> position{};
};

class ActiveScriptEngine : public Implements<IActiveScript, IActiveScriptParse, IDispatch> {
public:
    HRESULT SetScriptSite(IActiveScriptSite* site) noexcept final { return site ? Store(m_site, site) : E_POINTER; }
    HRESULT SetScriptState(DWORD) noexcept final { return m_site ? S_OK : E_UNEXPECTED; }
    HRESULT Close() noexcept final { return Store(m_site, nullptr); }
    HRESULT AddNamedItem(const char16_t* name, DWORD flags) noexcept final;
    HRESULT GetScriptDispatch(IDispatch** functions) noexcept final { return ComPtr(this).CopyTo(functions); }

    HRESULT InitNew() noexcept final { return S_OK; }
    HRESULT ParseScriptText(const char16_t* code) noexcept final;

    HRESULT GetTypeInfoCount(UINT* count) noexcept final { return CopyOut(0, count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) noexcept final { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID, char16_t** names, UINT count, LCID, DISPID* ids) noexcept final;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                   UINT*) noexcept final;

protected:
    // What a language supplies. Each may throw `ScriptError`.
    virtual void Run(StringView code, std::size_t block) = 0;
    virtual void AddObject(StringView name, IDispatch& object) = 0;
    /// The number under which `Call` knows the function; nothing when the script has none of that name.
    virtual std::optional<DISPID> BindFunction(StringView name) = 0;
    /// The last argument comes first.
    virtual Variant Call(DISPID function, std::span<const VARIANT> arguments) = 0;

    /// A member of one of the objects whose members are global.
    std::optional<HostMember> FindGlobalMember(StringView name) const;
    bool HasGlobalMembers() const noexcept { return !m_globalObjects.empty(); }

private:
    template <class Work>
    HRESULT Guarded(Work work) noexcept;
    void Report(const ScriptError& error);

    ComPtr<IActiveScriptSite> m_site;
    std::vector<String> m_sources;
    std::vector<std::pair<String, ComPtr<IDispatch>>> m_globalObjects;
    Hash<String, DISPID> m_functions;
    DISPID m_lastFunction = -1;
};

/// The body of an engine module's `DllGetClassObject`.
HRESULT GetEngineFactory(ComPtr<ActiveScriptEngine> (*make)(), REFIID iid, void** out) noexcept;

}  // namespace vemo
