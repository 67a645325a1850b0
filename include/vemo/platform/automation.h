// VARIANT, SAFEARRAY and IDispatch in their published layouts, with their functions.
#pragma once

#include "vemo/platform/bstring.h"
#include "vemo/platform/unknown.h"

namespace vemo {

struct IDispatch;

using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_CY = 6;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_DECIMAL = 14;
inline constexpr VARTYPE VT_I1 = 16;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_UI2 = 18;
inline constexpr VARTYPE VT_UI4 = 19;
inline constexpr VARTYPE VT_I8 = 20;
inline constexpr VARTYPE VT_UI8 = 21;
inline constexpr VARTYPE VT_INT = 22;
inline constexpr VARTYPE VT_UINT = 23;
inline constexpr VARTYPE VT_CLSID = 72;
inline constexpr VARTYPE VT_TYPEMASK = 0x0FFF;
inline constexpr VARTYPE VT_ARRAY = 0x2000;
inline constexpr VARTYPE VT_BYREF = 0x4000;

/// Currency, in ten-thousandths.
struct CY {
    LONGLONG int64;
};

/// A 96-bit magnitude divided by ten to the power `scale`.
struct DECIMAL {
    USHORT wReserved;  ///< Shares its place with the type of a `VARIANT`.
    BYTE scale;
    BYTE sign;  ///< 0x80 when negative.
    ULONG Hi32;
    ULONGLONG Lo64;
};

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;                 ///< Null when there is no element.
    SAFEARRAYBOUND rgsabound[1];  ///< `cDims` bounds, the last dimension first.
};

struct VARIANT {
    __extension__ union {
        __extension__ struct {
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                float fltVal;
                double dblVal;
                VARIANT_BOOL boolVal;
                HRESULT scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown* punkVal;
                IDispatch* pdispVal;
                SAFEARRAY* parray;
                SAFEARRAY** pparray;
                VARIANT* pvarVal;
                void* byref;
                std::int8_t cVal;
                USHORT uiVal;
                ULONG ulVal;
                ULONGLONG ullVal;
                INT intVal;
                UINT uintVal;
            };
            void* pRecInfo;
        };
        DECIMAL decVal;
    };
};
static_assert(sizeof(VARIANT) == 24 && sizeof(SAFEARRAY) == 32);

void VariantInit(VARIANT* value) noexcept VEMO_PLATFORM_FUNCTION(VariantInit);

/// Frees what the value owns and leaves it VT_EMPTY. DISP_E_BADVARTYPE for a type that a `VARIANT` cannot hold.
HRESULT VariantClear(VARIANT* value) noexcept VEMO_PLATFORM_FUNCTION(VariantClear);

/// Replaces `target` by a deep copy; a reference stays a reference. A failure leaves `target` as it was.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source) noexcept VEMO_PLATFORM_FUNCTION(VariantCopy);

/// As `VariantCopy`, but a reference is replaced by what it refers to.
HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source) noexcept VEMO_PLATFORM_FUNCTION(VariantCopyInd);

/// A flag of `VariantChangeTypeEx`: Booleans become "True" and "False", not "-1" and "0".
inline constexpr USHORT VARIANT_ALPHABOOL = 0x2;

/// Converts `source`, which may be `target`. Fractions round half to even, true is -1, and a double is written with 15
/// digits. Texts have the separators of `locale`, or of the user's when that is unknown; a date's text is the Gregorian
/// short date and the time. DISP_E_OVERFLOW or DISP_E_TYPEMISMATCH leave `target` as it was.
HRESULT VariantChangeTypeEx(VARIANT* target, const VARIANT* source, LCID locale, USHORT flags, VARTYPE type) noexcept
    VEMO_PLATFORM_FUNCTION(VariantChangeTypeEx);

/// Both work in whole seconds and answer false outside the years 100 to 9999 or for an invalid field.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) noexcept
    VEMO_PLATFORM_FUNCTION(SystemTimeToVariantTime);
BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) noexcept VEMO_PLATFORM_FUNCTION(VariantTimeToSystemTime);

/// Both make zero-filled arrays, and answer null for a type that an array cannot hold or when memory runs out.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) noexcept
    VEMO_PLATFORM_FUNCTION(SafeArrayCreate);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) noexcept
    VEMO_PLATFORM_FUNCTION(SafeArrayCreateVector);
HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** copy) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayCopy);
HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* type) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayGetVartype);

/// Frees the array and what its elements own. DISP_E_ARRAYISLOCKED while it is locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayDestroy);

/// Locks are counted; accessing the data takes one.
HRESULT SafeArrayLock(SAFEARRAY* array) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayLock);
HRESULT SafeArrayUnlock(SAFEARRAY* array) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayUnlock);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayAccessData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array) noexcept VEMO_PLATFORM_FUNCTION(SafeArrayUnaccessData);

using DISPID = LONG;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

struct DISPPARAMS {
    VARIANT* rgvarg;  ///< The last argument first.
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    HRESULT scode;
};

/// No class offers type information.
struct ITypeInfo;

/// Calls by name.
struct IDispatch : Extends<IUnknown, "{00020400-0000-0000-C000-000000000046}"_guid> {
    virtual HRESULT GetTypeInfoCount(UINT* count) noexcept = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) noexcept = 0;
    virtual HRESULT GetIDsOfNames(REFIID reserved, char16_t** names, UINT count, LCID locale, DISPID* ids) noexcept = 0;
    virtual HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                           EXCEPINFO* exception, UINT* badArgument) noexcept = 0;
};

}  // namespace vemo
