#include "services/script_engine.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <optional>

#include "hubkit/base_library/event_log.h"
#include "hubkit/safe_array.h"
#include "module/report_error.h"
#include "platform/automation/value_types.h"

namespace vemo {
namespace {

/// Room for the arguments of a usual call, taken as copies.
using ArgumentCopies = std::array<VARIANT, 8>;

/// Copies the arguments when each of them is its bytes and owns nothing, so that what happens to the caller's array
/// while a script runs cannot touch them; the array then need not stay locked, which costs two atomic counts.
std::optional<std::span<const VARIANT>> CopyPlainArguments(const SAFEARRAY& array, ArgumentCopies& copies) noexcept {
    const ULONG count = array.rgsabound[0].cElements;
    if (!array.pvData || array.cbElements != sizeof(VARIANT) || count > copies.size() || ElementCount(array) < count)
        return std::nullopt;
    const std::span values(static_cast<const VARIANT*>(array.pvData), count);
    const auto isPlain = [](const VARIANT& value) {
        return value.vt == VT_EMPTY || value.vt == VT_NULL || IsPlainType(value.vt);
    };
    if (!std::ranges::all_of(values, isPlain)) return std::nullopt;
    std::ranges::copy(values, copies.begin());
    return std::span<const VARIANT>(copies.data(), count);
}

}  // namespace

/// The Python engine in use, and how many hold it: the object and the calls in progress. The object is used from one
/// thread, so the count is not atomic.
struct VEMOScriptEngine::SharedPython {
    PythonScriptEngine engine;
    int shares = 1;
};

class VEMOScriptEngine::PythonShare {
public:
    explicit PythonShare(SharedPython* shared) noexcept : m_shared(shared) {
        if (shared) ++shared->shares;
    }
    PythonShare(const PythonShare&) = delete;
    ~PythonShare() { Release(m_shared); }

    explicit operator bool() const noexcept { return m_shared != nullptr; }
    PythonScriptEngine* operator->() const noexcept { return &m_shared->engine; }

    static void Release(SharedPython* shared) noexcept {
        if (shared && --shared->shares == 0) delete shared;
    }

private:
    SharedPython* m_shared;
};

void VEMOScriptEngine::DropEngine() noexcept {
    if (const auto engine = std::move(m_engine)) engine->Close();
    PythonShare::Release(std::exchange(m_python, nullptr));
    m_site->namedItems.RemoveAll();
    m_site->lastError = {};
}

HRESULT VEMOScriptEngine::CreateEngine(REFCLSID clsid, StringId failureText, HRESULT failure) {
    if (SUCCEEDED(CreateInstanceAs(m_engine, clsid))) return S_OK;
    m_creationError = LoadString(failureText);
    EventLog::Write(EventLog::Type::Error, m_creationError);
    return ReportError(*this, failure, failureText, IVEMOScriptEngine::kIID);
}

HRESULT VEMOScriptEngine::put_Language(BSTR name) noexcept try {
    RETURN_IF_NULL(name);
    // The old engine goes first and its name stays when the new one fails: hosts read the name back to retry.
    DropEngine();
    String language(name);
    if (EqualsNoCase(language, u"VBScript")) {
        RETURN_IF_FAILED(CreateEngine(CLSID_VBScript, StringId::NoVBScriptEngine, E_NO_VBSCRIPT_ENGINE));
    } else if (EqualsNoCase(language, u"JScript")) {
        RETURN_IF_FAILED(CreateEngine(CLSID_JScript, StringId::NoJScriptEngine, E_NO_JSCRIPT_ENGINE));
    } else if (EqualsNoCase(language, u"Python")) {
        m_python = new SharedPython;
    } else {
        return E_FAIL;
    }
    m_language = std::move(language);
    if (!m_engine) return S_OK;

    const auto parser = Query<IActiveScriptParse>(m_engine);
    return parser && SUCCEEDED(m_engine->SetScriptSite(m_site.get())) && SUCCEEDED(parser->InitNew()) ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT VEMOScriptEngine::put_Expression(BSTR code) noexcept {
    if (const PythonShare python(m_python); python) return python->Run(code);
    // Without an engine there is nothing to run, and no failure: hosts set code whether or not a language was taken.
    const auto parser = Query<IActiveScriptParse>(m_engine);
    return parser && FAILED(parser->ParseScriptText(code)) ? E_FAIL : S_OK;
}

HRESULT VEMOScriptEngine::InvokeFunction(BSTR function, std::span<const VARIANT> arguments, VARIANT& result) {
    ComPtr<IDispatch> functions;
    if (FAILED(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED)) || FAILED(m_engine->GetScriptDispatch(functions.put())))
        return E_FAIL;
    DISPID id = DISPID_UNKNOWN;
    RETURN_IF_FAILED(functions->GetIDsOfNames(GUID_NULL, &function, 1, LOCALE_USER_DEFAULT, &id));

    boost::container::small_vector<VARIANT, 8> lastFirst(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters{lastFirst.data(), nullptr, static_cast<UINT>(lastFirst.size()), 0};
    RETURN_IF_FAILED(
        functions->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr));
    return S_OK;
}

HRESULT VEMOScriptEngine::Evaluate(BSTR function, SAFEARRAY* arguments, VARIANT* result) noexcept try {
    RETURN_IF_NULL(function && arguments && result);
    if (const PythonShare python(m_python); python) {
        ArgumentCopies copies;
        if (const auto plain = CopyPlainArguments(*arguments, copies)) return python->Call(function, *plain, *result);
    }
    const SafeArray array(arguments);
    const auto values = array.Elements<const VARIANT>();
    if (values.size() < array.Count()) return E_INVALIDARG;
    if (const PythonShare python(m_python); python) return python->Call(function, values.first(array.Count()), *result);
    return m_engine ? InvokeFunction(function, values.first(array.Count()), *result) : E_FAIL;
}
CATCH_RETURN

HRESULT VEMOScriptEngine::GetScriptError(ULONG* line, LONG* position, BSTR* sourceText, BSTR* description) noexcept {
    // The site's record is blank unless an Active Scripting engine is in use.
    const ScriptErrorRecord& error = m_site->lastError;
    BString source;
    if (sourceText) RETURN_IF_FAILED(CopyOut(error.sourceText, source.put()));
    if (description)
        RETURN_IF_FAILED(CopyOut(
            m_python ? m_python->engine.ErrorText() : StringView(m_engine ? error.description : m_creationError),
            description));
    if (sourceText) *sourceText = source.detach();
    if (line) *line = error.line;
    if (position) *position = error.position;
    return S_OK;
}

HRESULT VEMOScriptEngine::AddObject(BSTR name, IDispatch* object, VARIANT_BOOL globalMembers) noexcept try {
    if (!object) return E_FAIL;
    if (const PythonShare python(m_python); python)
        return python->SetVariable(name, Variant(VT_DISPATCH, ComPtr(object).detach()));
    if (!m_engine) return E_FAIL;
    m_site->namedItems.SetAt(String(ViewToNul(name)), Query<IUnknown>(object));
    return m_engine->AddNamedItem(
        name, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | (globalMembers ? SCRIPTITEM_GLOBALMEMBERS : 0));
}
CATCH_RETURN

}  // namespace vemo
