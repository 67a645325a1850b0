/*
 * Carries calls from an Active Scripting host to a language engine and script faults back to the
 * host. Work that enters the language runs inside `Guarded`, which needs a site and turns a thrown
 * `ScriptError` into a report to that site. Source texts are kept in the order they were parsed,
 * because an error names its text by that index. A function is called in two steps:
 * `GetIDsOfNames` binds its name to a number, and `Invoke` accepts numbers up to the highest one
 * bound.
 */
#include "engines/bridge/active_script_engine.h"

namespace vemo {
namespace {

/// A line ends in CR LF, CR or LF.
StringView LineOf(StringView source, ULONG line) noexcept {
    for (; line > 0 && !source.empty(); --line) {
        source.remove_prefix(std::min(source.find_first_of(u"\r\n"), source.size()));
        // Removes two units for CR LF, one for a lone CR or LF, and none when the text has run
        // out.
        source.remove_prefix(source.starts_with(u"\r\n") ? 2 : !source.empty());
    }
    return source.substr(0, source.find_first_of(u"\r\n"));
}

// Owns copies of its texts, since a site may hold on to the object after the report.
class ErrorObject final : public Implements<IActiveScriptError> {
public:
    ErrorObject(StringView description, SourcePosition position, StringView lineText)
        : m_description(description), m_position(position), m_lineText(lineText) {}

    HRESULT GetExceptionInfo(EXCEPINFO* exception) noexcept override {
        // Clearing the whole structure first leaves the strings that are not set here null, so the
        // caller can free them all.
        RETURN_IF_FAILED(CopyOut({}, exception));
        exception->scode = E_FAIL;
        return CopyOut(m_description, &exception->bstrDescription);
    }
    HRESULT GetSourcePosition(DWORD* context, ULONG* line, LONG* position) noexcept override {
        if (context) *context = 0;
        RETURN_IF_FAILED(CopyOut(m_position.line, line));
        return CopyOut(m_position.column, position);
    }
    HRESULT GetSourceLineText(BSTR* text) noexcept override { return CopyOut(m_lineText, text); }

private:
    String m_description;
    SourcePosition m_position;
    String m_lineText;
};

class EngineFactory final : public Implements<IClassFactory> {
public:
    explicit EngineFactory(ComPtr<ActiveScriptEngine> (*make)()) noexcept : m_make(make) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override try {
        // The temporary reference from `m_make` ends with this statement, so the caller's
        // reference is the one that remains. If the interface is refused, the new engine is
        // destroyed.
        return outer ? CLASS_E_NOAGGREGATION : m_make()->QueryInterface(iid, out);
    }
    CATCH_RETURN
    HRESULT LockServer(BOOL) noexcept override { return S_OK; }  // An engine module is never unloaded.

private:
    ComPtr<ActiveScriptEngine> (*m_make)();
};

}  // namespace

void ActiveScriptEngine::Report(const ScriptError& error) {
    // A language may give no position, or one outside the known texts; the error is then reported
    // without a source line.
    const bool located = error.position && error.position->block < m_sources.size();
    const StringView lineText = located ? LineOf(m_sources[error.position->block], error.position->line) : StringView();
    const auto object = Make<ErrorObject>(error.description, error.position.value_or(SourcePosition{}), lineText);
    // The script may have closed the engine, so the site can be gone. The local reference keeps it
    // alive if its handler calls `Close`.
    if (const auto site = m_site) site->OnScriptError(object.get());
}

template <class Work>
HRESULT ActiveScriptEngine::Guarded(Work work) noexcept try {
    // Two levels are needed: `Report` allocates and may itself throw, and only the outer handler
    // catches what leaves the inner one.
    try {
        return m_site ? work() : E_UNEXPECTED;
    } catch (const ScriptError& error) {
        Report(error);
        return DISP_E_EXCEPTION;
    }
}
CATCH_RETURN

HRESULT ActiveScriptEngine::ParseScriptText(const char16_t* code) noexcept {
    return Guarded([&] {
        // Stored before the run, so that an error raised during it can already find its line. The
        // text stays after a failure, which keeps the numbers of the others valid.
        m_sources.emplace_back(ViewToNul(code));
        // New code may define or replace functions, so names must be bound afresh.
        // `m_lastFunction` stays, and numbers handed out earlier still pass the test in `Invoke`.
        m_functions.RemoveAll();
        Run(ViewToNul(code), m_sources.size() - 1);
        return S_OK;
    });
}

HRESULT ActiveScriptEngine::AddNamedItem(const char16_t* name, DWORD flags) noexcept {
    return Guarded([&] {
        ComPtr<IUnknown> item;
        RETURN_IF_FAILED(m_site->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, item.put(), nullptr));
        const auto object = Query<IDispatch>(item);
        if (!object) return E_NOINTERFACE;
        // A name added again replaces its earlier entry, and without the flag its members stop
        // being global. The list must be up to date before `AddObject`, where an engine may
        // already look up global members.
        std::erase_if(m_globalObjects, [&](const auto& global) { return global.first == ViewToNul(name); });
        if (flags & SCRIPTITEM_GLOBALMEMBERS) m_globalObjects.emplace_back(ViewToNul(name), object);
        AddObject(ViewToNul(name), *object);
        return S_OK;
    });
}

// Objects are asked in the order they were added, and the first that knows the name wins.
std::optional<HostMember> ActiveScriptEngine::FindGlobalMember(StringView name) const {
    // NOLINTNEXTLINE(modernize-loop-convert): an object that is asked may add or replace objects.
    for (std::size_t i = 0; i < m_globalObjects.size(); ++i) {
        // A reference of its own keeps the object alive if its answer changes the list.
        const ComPtr<IDispatch> object = m_globalObjects[i].second;
        if (auto member = HostMember::Find(*object, name)) return member;
    }
    return std::nullopt;
}

HRESULT ActiveScriptEngine::GetIDsOfNames(REFIID, char16_t** names, UINT count, LCID, DISPID* ids) noexcept {
    // One name per call: names of parameters, which would follow the function's name, are not
    // supported.
    if (!names || !ids || count != 1) return E_INVALIDARG;
    return Guarded([&] {
        const StringView name = ViewToNul(*names);
        if (const DISPID* known = m_functions.Lookup(name)) return CopyOut(*known, ids);
        *ids = BindFunction(name).value_or(DISPID_UNKNOWN);
        if (*ids == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
        // Names that were not found are not remembered, so they are looked up again next time.
        m_lastFunction = std::max(m_lastFunction, *ids);
        m_functions.SetAt(String(name), *ids);
        return S_OK;
    });
}

HRESULT ActiveScriptEngine::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                                   UINT*) noexcept {
    if (!parameters) return E_INVALIDARG;
    // `m_lastFunction` starts at -1, so no number passes until a name is bound. After a function
    // is bound as 2, the numbers 0 to 2 pass. This relies on a language numbering its functions
    // from 0 without gaps.
    if (id < 0 || id > m_lastFunction) return DISP_E_MEMBERNOTFOUND;
    return Guarded([&] {
        // The arguments go on in COM's order, last one first, as `Call` expects.
        Variant value = Call(id, {parameters->rgvarg, parameters->cArgs});
        if (result) *result = value.detach();
        return S_OK;
    });
}

HRESULT GetEngineFactory(ComPtr<ActiveScriptEngine> (*make)(), REFIID iid, void** out) noexcept try {
    return Make<EngineFactory>(make)->QueryInterface(iid, out);
}
CATCH_RETURN

}  // namespace vemo
