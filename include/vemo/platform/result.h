// Result codes. A negative code is a failure.
#pragma once

#include "vemo/platform/types.h"

namespace vemo {

using HRESULT = std::int32_t;

// Tests the sign alone, so S_FALSE (1) passes as well as S_OK; a caller that needs to tell them
// apart must compare the code itself.
constexpr bool SUCCEEDED(HRESULT result) noexcept { return result >= 0; }
constexpr bool FAILED(HRESULT result) noexcept { return result < 0; }

/// A code from its usual unsigned spelling.
constexpr HRESULT ResultCode(std::uint32_t bits) noexcept { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
// A success that carries a "no": `FindExtension` answers it when there is no match, and `IsDirty`
// when nothing changed.
inline constexpr HRESULT S_FALSE = 1;

// The top bit makes the code negative once cast: 0x80004001 becomes -2147467263, which is what
// `FAILED` relies on.
inline constexpr HRESULT E_NOTIMPL = ResultCode(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = ResultCode(0x80004002);
inline constexpr HRESULT E_POINTER = ResultCode(0x80004003);
inline constexpr HRESULT E_ABORT = ResultCode(0x80004004);
inline constexpr HRESULT E_FAIL = ResultCode(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = ResultCode(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = ResultCode(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = ResultCode(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = ResultCode(0x80070057);

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = ResultCode(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = ResultCode(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = ResultCode(0x80020006);
inline constexpr HRESULT DISP_E_BADVARTYPE = ResultCode(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = ResultCode(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = ResultCode(0x8002000A);
// `IExtensionManager` answers this for an index out of range, while `IJITExtensionManager` answers
// E_INVALIDARG, so callers cannot test for one code across both.
inline constexpr HRESULT DISP_E_BADINDEX = ResultCode(0x8002000B);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = ResultCode(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = ResultCode(0x8002000E);

inline constexpr HRESULT STG_E_INVALIDFUNCTION = ResultCode(0x80030001);
inline constexpr HRESULT STG_E_INVALIDPOINTER = ResultCode(0x80030009);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = ResultCode(0x80040110);
// Speaks for one module's `DllGetClassObject`; REGDB_E_CLASSNOTREG is what `CoCreateInstance`
// answers after all its lookups have failed.
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ResultCode(0x80040111);
inline constexpr HRESULT REGDB_E_WRITEREGDB = ResultCode(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = ResultCode(0x80040154);
// The answer of `CLSIDFromProgID` for an unregistered name; the opposite lookup,
// `ProgIDFromCLSID`, answers REGDB_E_CLASSNOTREG instead.
inline constexpr HRESULT CO_E_CLASSSTRING = ResultCode(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = ResultCode(0x800401F8);
inline constexpr HRESULT SELFREG_E_CLASS = ResultCode(0x80040201);
inline constexpr HRESULT DB_E_BADRECORDNUM = ResultCode(0x80040E42);

}  // namespace vemo
