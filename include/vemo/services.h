// Process services: shared objects, extensions, names, file lists, job messages and the profiler.
// The script host has its own header, vemo/scripting.h.
#pragma once

#include "vemo/module.h"

namespace vemo {

struct IClassifyGEN;

/// `EnvironmentManager`, one per thread: objects filed under the GUID of a `UID`. Any thread may use it.
struct IEnvironmentManager : Extends<IUnknown, "{3551EB0B-AE83-40A3-A048-02AB9FFBEE0D}"_guid> {
    /// E_FAIL when nothing is filed there; `object` is then not written.
    virtual HRESULT GetEnvironment(IUID* id, IUnknown** object) noexcept = 0;
    /// Replaces what was filed there. The object stays until the manager goes.
    virtual HRESULT AddEnvironment(IUID* id, IUnknown* object) noexcept = 0;
};

/// `MessageLogger`, one per thread: whether the library may show dialogs. It logs nothing.
struct IMessageLogger : Extends<IUnknown, "{57A048C7-DFB1-4BC7-B6DF-24EF539373EA}"_guid> {
    virtual HRESULT LogMessage(LONG type, BSTR text) noexcept = 0;
    virtual HRESULT put_ShowDialogs(VARIANT_BOOL show) noexcept = 0;
    /// False, whatever was put, while the setting "DisableUIPopups" is on.
    virtual HRESULT get_ShowDialogs(VARIANT_BOOL* show) noexcept = 0;
    /// Kept for the host, like the two targets below; the library does not read them.
    virtual HRESULT put_MessageOption(VARIANT_BOOL option) noexcept = 0;
    virtual HRESULT get_MessageOption(VARIANT_BOOL* option) noexcept = 0;
};

struct IMessageLogger2 : Extends<IMessageLogger, "{78D9A932-5D81-492A-A48A-353D145BC97B}"_guid> {
    virtual HRESULT putref_Target(IUnknown* target) noexcept = 0;
    virtual HRESULT get_Target(IUnknown** target) noexcept = 0;
};

struct IMessageLogger3 : Extends<IMessageLogger2, "{BD93ED82-CC50-4A49-8D81-AB633CE0A65C}"_guid> {
    virtual HRESULT putref_SecondaryTarget(IUnknown* target) noexcept = 0;
    virtual HRESULT get_SecondaryTarget(IUnknown** target) noexcept = 0;
};

/// Settings of the whole process. `MessageLogger` has one, the VT_BOOL "DisableUIPopups"; any other name or type
/// answers S_FALSE.
struct INamedSettings : Extends<IUnknown, "{EC6CEECD-C75F-4B47-BE20-705EC50AC1E2}"_guid> {
    virtual HRESULT SetValue(BSTR name, VARIANT value) noexcept = 0;
    virtual HRESULT GetValue(BSTR name, VARIANT* value) noexcept = 0;
};

/// `SystemHelper`, one per thread.
struct ISystemBridge : Extends<IUnknown, "{848E0E84-E280-4883-BA8C-320864C3D42E}"_guid> {
    /// Calls `IClassifyGEN::Classify` for a host that has arrays but no `VARIANT`s. The arrays stay the caller's.
    virtual HRESULT CallWithArrays(IClassifyGEN* target, SAFEARRAY** doubles, SAFEARRAY** integers,
                                   LONG* out) noexcept = 0;
};

/// Implemented by the extensions and input devices that the two managers load.
struct IExtension : Extends<IUnknown, "{7F657EC9-DBF1-11D2-9F2F-00C04F6BC69E}"_guid> {
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    /// A failure unloads the object.
    virtual HRESULT Startup(VARIANT* initData) noexcept = 0;
    virtual HRESULT Shutdown() noexcept = 0;
};

/// Implemented by an object in the initialisation data that wants to hear of extensions added and unloaded one by one.
struct IJITExtensionEvents : Extends<IUnknown, "{821DB4DD-1D18-4B43-BDB0-CF8D85318FAF}"_guid> {
    virtual HRESULT ExtensionLoaded(IExtension* extension, const CLSID* clsid) noexcept = 0;
    virtual HRESULT ExtensionUnloaded(IUnknown* extension, const CLSID* clsid) noexcept = 0;
};

/// `ExtensionManager`, one per thread. An index outside the loaded extensions answers DISP_E_BADINDEX.
struct IExtensionManager : Extends<IUnknown, "{05C71634-D9D5-4D6F-B68E-D7661142FA06}"_guid> {
    virtual HRESULT get_ExtensionCount(LONG* count) noexcept = 0;
    virtual HRESULT get_Extension(LONG index, IExtension** extension) noexcept = 0;
    virtual HRESULT get_ExtensionCLSID(LONG index, IUID** clsid) noexcept = 0;
    /// By `UID`, or by a text that is a GUID, a ProgID or a name in any case; any other key answers E_UNEXPECTED.
    /// A class of the just-in-time category is loaded on the way. S_FALSE when there is none.
    virtual HRESULT FindExtension(VARIANT key, IExtension** extension) noexcept = 0;
};

/// A class that has been started once is never started again by the same manager.
struct IExtensionManagerAdmin : Extends<IUnknown, "{262C00F9-114D-45F8-BC9D-A0DD208DC9E1}"_guid> {
    /// Creates all classes of the category, then starts them; those that fail are left out. `jitCategory` may be null.
    /// E_UNEXPECTED while extensions are loaded.
    virtual HRESULT StartupExtensions(IUID* category, IUID* jitCategory, VARIANT* initData) noexcept = 0;
    /// Shuts down and releases the extensions in the order of loading.
    virtual HRESULT ShutdownExtensions() noexcept = 0;
    /// E_FAIL when the class cannot be created; otherwise what its `Startup` answers.
    virtual HRESULT AddExtension(IUID* clsid, VARIANT* initData) noexcept = 0;
};

struct IJITExtensionManager : Extends<IUnknown, "{0E3B4663-4CA5-4638-AA4A-7D89878209E5}"_guid> {
    /// The classes of the just-in-time category, loaded or not. A bad index answers E_INVALIDARG.
    virtual HRESULT get_JITExtensionCount(LONG* count) noexcept = 0;
    virtual HRESULT get_JITExtensionCLSID(LONG index, IUID** clsid) noexcept = 0;
    /// S_FALSE when it is not.
    virtual HRESULT IsLoaded(IUID* clsid, VARIANT_BOOL* loaded) noexcept = 0;
    /// Lets an extension go without shutting it down. E_INVALIDARG when it is not loaded.
    virtual HRESULT UnloadExtension(IUnknown* extension) noexcept = 0;
    /// Lists an extension without starting it.
    virtual HRESULT InsertExtension(IUID* clsid, IExtension* extension) noexcept = 0;
    /// E_NOTIMPL.
    virtual HRESULT Reserved() noexcept = 0;
};

inline constexpr CATID InputDeviceCategory = "{73BEB59F-8169-44D9-AD01-84A6EAFD6B49}"_guid;

/// `InputDeviceManager`, one per thread: an extension manager for `InputDeviceCategory`, which can start its classes
/// again. The host must call `Shutdown`: the manager's end neither shuts the devices down nor releases them.
struct IInputDeviceManager : Extends<IUnknown, "{52620D38-E275-4725-A976-65BCDD2C93FD}"_guid> {
    virtual HRESULT Startup(VARIANT* initData) noexcept = 0;
    virtual HRESULT Shutdown() noexcept = 0;
    /// E_NOTIMPL.
    virtual HRESULT Reserved() noexcept = 0;
    virtual HRESULT get_DeviceCount(LONG* count) noexcept = 0;
    virtual HRESULT get_Device(LONG index, IExtension** device) noexcept = 0;
    virtual HRESULT get_DeviceCLSID(LONG index, IUID** clsid) noexcept = 0;
    virtual HRESULT FindDevice(VARIANT key, IExtension** device) noexcept = 0;
};

/// Stands for something that can be found again later. `FileName` and `ShortcutName` give "file:" and their path;
/// they cannot be set from a name string (E_NOTIMPL) or opened (S_FALSE).
struct IName : Extends<IUnknown, "{4BA33331-D55F-11D1-8882-0000F877762D}"_guid> {
    virtual HRESULT put_NameString(BSTR text) noexcept = 0;
    virtual HRESULT get_NameString(BSTR* text) noexcept = 0;
    virtual HRESULT Open(IUnknown** object) noexcept = 0;
};

struct IFileName : Extends<IUnknown, "{53DA75E0-D01A-11D2-9F27-00C04F6BC69E}"_guid> {
    virtual HRESULT put_Path(BSTR path) noexcept = 0;
    virtual HRESULT get_Path(BSTR* path) noexcept = 0;
};

struct IShortcutName : Extends<IUnknown, "{E29B3C76-E7B2-458E-8732-E929391DA234}"_guid> {
    virtual HRESULT get_TargetName(IName** target) noexcept = 0;
    virtual HRESULT putref_TargetName(IName* target) noexcept = 0;
};

struct IEnumName : Extends<IUnknown, "{EF237A51-CB69-11D2-9F26-00C04F6BC69E}"_guid> {
    /// S_FALSE and null at the end.
    virtual HRESULT Next(IName** name) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
};

inline constexpr CATID NameClassCategory = "{7BF26B1F-C776-11D2-9F24-00C04F6BC69E}"_guid;

/// Implemented by the classes of `NameClassCategory`.
struct INameCreator : Extends<IUnknown, "{DB1ECCBF-C6C6-11D2-9F24-00C04F6BC69E}"_guid> {
    virtual HRESULT CanCreate(BSTR nameString, VARIANT_BOOL* can) noexcept = 0;
    virtual HRESULT Create(BSTR nameString, IEnumName** names) noexcept = 0;
};

/// `NameFactory`.
struct INameFactory : Extends<IUnknown, "{51AD0A33-C607-11D2-9F23-00C04F6BC69E}"_guid> {
    /// Asks the classes of `NameClassCategory` in turn. S_FALSE when none makes a name of the text.
    virtual HRESULT Find(BSTR nameString, IEnumName** names) noexcept = 0;
    /// The names' stored forms as VT_ARRAY | VT_UI1.
    virtual HRESULT PackageNames(IEnumName* names, VARIANT* bytes) noexcept = 0;
    /// The names up to the first that cannot be read. E_FAIL for a value that is no byte array.
    virtual HRESULT UnpackageNames(VARIANT* bytes, IEnumName** names) noexcept = 0;
};

/// `FileNames`: a list of paths with a cursor. Each has a type: its extension in lower case, "<dir>", "<info>" (a
/// folder beside one named "info") or "<none>". A sub-list takes no additions (E_UNEXPECTED).
struct IFileNames : Extends<IUnknown, "{F6ED3377-94F5-11D1-9AB0-080009EC734B}"_guid> {
    virtual HRESULT Add(BSTR path) noexcept = 0;
    /// Marks the current entry deleted. S_FALSE when it was already; E_FAIL without one.
    virtual HRESULT Remove() noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
    /// S_FALSE and null at the end.
    virtual HRESULT Next(BSTR* path) noexcept = 0;
    /// E_UNEXPECTED without a current entry.
    virtual HRESULT IsDirectory(VARIANT_BOOL* isDirectory) noexcept = 0;
};

struct IFileNames2 : Extends<IUnknown, "{1F1197E3-B3BB-4D9C-B530-923E39EFCE11}"_guid> {
    /// Adds a folder's entries. E_UNEXPECTED after `GetFilesOfTypes` or `FindFile`; E_ABORT when the host cancels.
    virtual HRESULT AddFolder(BSTR folder) noexcept = 0;
    /// Sorts the list and makes a sub-list of the types, which are separated by "|". "*" is the list itself.
    virtual HRESULT GetFilesOfTypes(BSTR types, IFileNames** files) noexcept = 0;
    virtual HRESULT get_FileTypes(BSTR* types) noexcept = 0;
    /// Moves to the entry of the path's type and bare name, in any folder and case. S_FALSE when there is none.
    virtual HRESULT FindFile(BSTR path, VARIANT_BOOL* found) noexcept = 0;
};

inline constexpr LONG FILE_ATTRIBUTE_DIRECTORY = 0x10;

struct IFileNamesImpl : Extends<IUnknown, "{09F5A7D7-026F-4B25-933B-D2F7FD91E9A0}"_guid> {
    /// With exactly FILE_ATTRIBUTE_DIRECTORY the path is a folder, and the file system is not asked.
    virtual HRESULT AddWithFlags(BSTR path, LONG attributes) noexcept = 0;
    /// Includes the deleted entries.
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT RemoveAll() noexcept = 0;
};

enum vemoJobMessageType : LONG {
    vemoJobMessageTypeInformative = 0,
    vemoJobMessageTypeWarning = 1,
    vemoJobMessageTypeError = 2,
    vemoJobMessageTypeEmpty = 3,
    vemoJobMessageTypeAbort = 4,
};

/// `JobMessage`: one message of a job's log.
struct IJobMessage : Extends<IUnknown, "{B611D33A-01A3-47E3-AE7D-44076C727ABC}"_guid> {
    virtual HRESULT get_MessageType(vemoJobMessageType* type) noexcept = 0;
    /// Any number is kept; XML writes an unknown one as informative.
    virtual HRESULT put_MessageType(vemoJobMessageType type) noexcept = 0;
    virtual HRESULT get_Description(BSTR* description) noexcept = 0;
    virtual HRESULT put_Description(BSTR description) noexcept = 0;
};

/// `Profiler`: a stopwatch. A call in the wrong state answers E_FAIL.
struct ITimerInfo : Extends<IUnknown, "{CCB4375E-6C0D-408B-9CF1-C512F5512CC3}"_guid> {
    virtual HRESULT StartTimer() noexcept = 0;
    virtual HRESULT get_ElapsedSeconds(double* seconds) noexcept = 0;
    virtual HRESULT StopTimer(double* seconds) noexcept = 0;
};

/// Numbered timers. An index that is not in use answers E_FAIL.
struct ITimerInfo2 : Extends<ITimerInfo, "{095AD80D-6326-4919-9C62-17E2025F48FC}"_guid> {
    /// Starts a timer, under the index released last if there is one.
    virtual HRESULT CreateTimer(LONG* index) noexcept = 0;
    virtual HRESULT get_TimerElapsed(LONG index, double* seconds) noexcept = 0;
    /// Reads a timer and starts it afresh. Here and in the next, `seconds` is optional.
    virtual HRESULT LapTimer(LONG index, double* seconds) noexcept = 0;
    virtual HRESULT ReleaseTimer(LONG index, double* seconds) noexcept = 0;
    /// The pause is taken off the numbered timers when it ends; the stopwatch goes on.
    virtual HRESULT PauseTimers() noexcept = 0;
    virtual HRESULT ResumeTimers() noexcept = 0;
};

/// The monitored process. Until one that exists is named, everything about it answers E_FAIL.
struct IProcessInfo : Extends<IUnknown, "{697DC27B-5845-4231-AF32-4F44011CE30F}"_guid> {
    virtual HRESULT get_CurrentProcessID(LONG* id) noexcept = 0;
    virtual HRESULT get_ProcessID(LONG* id) noexcept = 0;
    /// 0 answers E_POINTER.
    virtual HRESULT put_ProcessID(LONG id) noexcept = 0;
    /// The local time of day, and two durations, as "9:5:7".
    virtual HRESULT get_CreationTime(BSTR* time) noexcept = 0;
    virtual HRESULT get_KernelTime(BSTR* time) noexcept = 0;
    virtual HRESULT get_UserTime(BSTR* time) noexcept = 0;
};

/// Sizes are in bytes and stop at 0xFFFFFFFF. The four quotas have no counterpart on Linux and are 0.
struct IMemoryInfo : Extends<IUnknown, "{B3903BF6-40F4-4294-9FEA-5674E1D3DEDB}"_guid> {
    virtual HRESULT get_PageFaultCount(ULONG* count) noexcept = 0;
    virtual HRESULT get_PeakWorkingSetSize(ULONG* size) noexcept = 0;
    virtual HRESULT get_WorkingSetSize(ULONG* size) noexcept = 0;
    virtual HRESULT get_QuotaPeakPagedPoolUsage(ULONG* size) noexcept = 0;
    virtual HRESULT get_QuotaPagedPoolUsage(ULONG* size) noexcept = 0;
    virtual HRESULT get_QuotaPeakNonPagedPoolUsage(ULONG* size) noexcept = 0;
    virtual HRESULT get_QuotaNonPagedPoolUsage(ULONG* size) noexcept = 0;
    /// Data and stack.
    virtual HRESULT get_PagefileUsage(ULONG* size) noexcept = 0;
    /// The peak of the whole address space.
    virtual HRESULT get_PeakPagefileUsage(ULONG* size) noexcept = 0;
    /// Gives free heap back to the system. E_FAIL for a process other than the caller's.
    virtual HRESULT EmptyWorkingSet() noexcept = 0;
};

/// A module is a mapped file with executable code; its size is the span of its addresses.
struct IDllInfo : Extends<IUnknown, "{80FDF6D5-D964-43B8-ADA3-E5B0DCD434FE}"_guid> {
    /// Three lines for each module: its name, its path and address, and its size.
    virtual HRESULT get_ModuleReport(BSTR* report) noexcept = 0;
    virtual HRESULT get_ModuleCount(LONG* count) noexcept = 0;
    virtual HRESULT get_TotalImageSize(LONG* size) noexcept = 0;
};

}  // namespace vemo
