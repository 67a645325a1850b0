// What all objects of the library have in common, and the classes for error records and component categories.
#pragma once

#include "vemo/classes.h"
#include "vemo/platform/automation.h"

namespace vemo {

/// Answered by every object.
struct IClassID : Extends<IUnknown, "{9F9650F1-5F49-4041-BA0F-D10BAFF1D7BC}"_guid> {
    /// GUID_NULL for an object that cannot be created by identifier.
    virtual HRESULT get_CLSID(GUID* clsid) noexcept = 0;
    /// From the registry: REGDB_E_CLASSNOTREG before registration.
    virtual HRESULT get_ProgID(BSTR* progId) noexcept = 0;
};

/// Deep copies and comparison by value.
struct IClone : Extends<IUnknown, "{9BFF8AEB-E415-11D0-943C-080009EEBECB}"_guid> {
    virtual HRESULT Clone(IClone** clone) noexcept = 0;
    /// Takes the value of an object of the same class.
    virtual HRESULT Assign(IClone* source) noexcept = 0;
    /// An object that cannot be saved is unequal to everything; only a lack of memory is a failure.
    virtual HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept = 0;
    /// Whether both are one object. Most classes answer S_FALSE when they are not.
    virtual HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept = 0;
};

/// Answered by the factories of the classes that have one instance per thread.
struct ISingleton : Extends<IUnknown, "{932AB930-A190-11D1-8467-0000F875B9C6}"_guid> {
    /// Drops the calling thread's instance when nobody else holds it. A thread's end does not do so.
    virtual HRESULT ReleaseThreadInstance() noexcept = 0;
};

/// `UID`: a GUID, normally a class identifier, with a subtype. Scripts reach the same four names through `IDispatch`.
struct IUID : Extends<IDispatch, "{1714D59B-FB22-11D1-94A2-080009EEBECB}"_guid> {
    /// The GUID in registry form without the subtype; VT_EMPTY while unset.
    virtual HRESULT get_Value(VARIANT* value) noexcept = 0;
    /// Takes another `UID`, or a GUID text or ProgID that may end in ":" and a subtype. E_INVALIDARG leaves it unset.
    virtual HRESULT put_Value(VARIANT value) noexcept = 0;
    virtual HRESULT Generate() noexcept = 0;
    virtual HRESULT get_SubType(LONG* subType) noexcept = 0;
    /// E_INVALIDARG below 0.
    virtual HRESULT put_SubType(LONG subType) noexcept = 0;
    /// Compares GUIDs and subtypes; an unset `UID` holds GUID_NULL.
    virtual HRESULT Compare(IUID* other, VARIANT_BOOL* equal) noexcept = 0;
};

/// A `UID` in binary form. Every pointer is optional.
struct IUIDAdmin : Extends<IUnknown, "{3B916CDD-E139-11D2-9F38-00C04F6BC61A}"_guid> {
    virtual HRESULT SetGUID(const GUID* guid, LONG subType) noexcept = 0;
    virtual HRESULT GetGUID(GUID* guid, LONG* subType) noexcept = 0;
};

struct IEnumUID : Extends<IUnknown, "{CD5F0F7D-38EE-4DE5-8EFD-41FDB542B501}"_guid> {
    /// S_FALSE at the end, with `uid` left as it was.
    virtual HRESULT Next(IUID** uid) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
};

/// `VEMOExtendedErrorInfo` for scripts: the descriptions of its records, the newest first.
struct IErrorCollection : Extends<IUnknown, "{66353C17-DF5D-11D3-9FA0-00C04F6BDF0C}"_guid> {
    virtual HRESULT get_ErrorCount(LONG* count) noexcept = 0;
    virtual HRESULT get_ErrorDescription(LONG index, BSTR* description) noexcept = 0;
};

/// `CategoryFactory`: creates an object of each class of a category, passing over those that cannot be created.
struct ICategoryFactory : Extends<IUnknown, "{A8253EB0-9381-11D2-8521-0000F875B9C6}"_guid> {
    virtual HRESULT put_CategoryID(IUID* category) noexcept = 0;
    /// S_FALSE after the last class; the call after that starts again. E_INVALIDARG without a category.
    virtual HRESULT CreateNext(IUnknown** object) noexcept = 0;
};

/// `ComponentCategoryManager`. A type library is a text file with one class identifier a line; any other file answers
/// E_INVALIDARG. A failed registration is answered after the remaining classes have been tried.
struct IComponentCategoryManager : Extends<IUnknown, "{D9B58741-322D-11D2-A29A-080009B6F22B}"_guid> {
    /// The name is cut to 127 characters.
    virtual HRESULT CreateCategory(BSTR name, IUID* category) noexcept = 0;
    /// Adds to the category, or removes from it, each class of the type library that answers an interface.
    virtual HRESULT SetupClassesByInterface(BSTR typeLibrary, IUID* iid, IUID* category, VARIANT_BOOL add) noexcept = 0;
    /// The same for one class; nothing happens when the type library does not list it.
    virtual HRESULT SetupClass(BSTR typeLibrary, IUID* clsid, IUID* category, VARIANT_BOOL add) noexcept = 0;
};

struct IComponentCategoryInfo : Extends<IUnknown, "{C5185FD4-557C-4E07-9A75-ABF060F2EF41}"_guid> {
    /// The classes registered in a category, which is given as a `UID`.
    virtual HRESULT GetCategoryClasses(IUnknown* category, IEnumUID** classes) noexcept = 0;
};

}  // namespace vemo
