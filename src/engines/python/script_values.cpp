/*
 * Turns variants into Python objects and back, and gives host objects a Python type of their own.
 * ToPython and ValueOf are the two directions, and both recurse through sequences. A proxy pairs a
 * host object with a member id: reading an attribute finds the member, then answers with its value
 * or with another proxy that can be called. The caller holds the interpreter lock, and member
 * lookups and calls give it up through Unlocked. A null object or an empty optional from a
 * conversion means that a Python exception is pending.
 */
#include "engines/python/script_values.h"

#include <datetime.h>

#include "hubkit/safe_array.h"
#include "platform/automation/ole_date.h"
#include "platform/system/stack.h"

namespace vemo::python {
namespace {

/// A host object, or one of its methods.
struct HostProxy {
    // Must stay first, since Python's object pointer is cast to HostProxy. Python knows nothing of
    // the member's constructor and destructor, so MakeProxy and DestroyProxy run them.
    PyObject base;
    HostMember member;  ///< For an object, its default member.
};

HostMember& MemberOf(PyObject* proxy) noexcept { return reinterpret_cast<HostProxy*>(proxy)->member; }

std::nullptr_t Raise(PyObject* kind, StringView text) {
    PyErr_SetString(kind, ToUtf8(text).c_str());
    return nullptr;
}

/// Calls the host without the interpreter lock: the host may wait for a thread that needs Python.
template <class Work>
auto Unlocked(Work work) {
    struct Released {
        Released() noexcept = default;
        Released(const Released&) = delete;
        ~Released() {
            PyEval_RestoreThread(state);
            enteredHolds = holds;
        }
        // Cleared while the lock is still held, and put back after it is regained, so the order of
        // these two members matters. WithEngine takes no lock while the count is above zero; a
        // host that calls back into the engine would otherwise run Python without it.
        int holds = std::exchange(enteredHolds, 0);
        PyThreadState* state = PyEval_SaveThread();
    } const released{};
    // Runs without the lock, so it must not touch Python's reference counts; the destructor
    // regains the lock even when it throws.
    return work();
}

/// Python must not see a C++ exception.
template <class Work>
PyObject* Shielded(Work work) noexcept try {
    return work().release();
} catch (...) {
    return PyErr_NoMemory();
}

Object Answer(const MemberResult& result) {
    return FAILED(result.code) ? Raise(PyExc_RuntimeError, result.error) : ToPython(result.value);
}

std::optional<std::vector<Variant>> ValuesOf(PyObject* sequence) {
    // A list is copied into a tuple, because converting an element can run its __str__, which may
    // change the list. A list that contains itself ends in the recursion error.
    const Object items(HasStackRoom() ? PySequence_Tuple(sequence)
                                      : Raise(PyExc_RecursionError, u"the value is nested too deeply"));
    if (!items) return std::nullopt;
    std::vector<Variant> values;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(items.get()); ++i) {
        auto value = ValueOf(PyTuple_GET_ITEM(items.get(), i));
        if (!value) return std::nullopt;
        values.push_back(std::move(*value));
    }
    return values;
}

Object Invoke(const HostMember& member, WORD flags, PyObject* arguments) {
    auto values = arguments ? ValuesOf(arguments) : std::nullopt;
    // Arguments are converted with the lock, the host runs without it, and the answer is converted
    // with it again. Null arguments mean that building the tuple failed, and its exception stands.
    return values ? Answer(Unlocked([&] { return member.Invoke(flags, std::move(*values)); })) : nullptr;
}

std::optional<HostMember> FindMember(PyObject* proxy, PyObject* name) {
    const auto text = TextOf(name);
    auto member = text ? Unlocked([&] { return HostMember::Find(*MemberOf(proxy).object, *text); }) : std::nullopt;
    // If the name could not be turned into text, that error stays. An AttributeError is what lets
    // hasattr answer False and getattr use its default.
    if (text && !member) Raise(PyExc_AttributeError, u"the host object has no member '" + *text + u'\'');
    return member;
}

Object MakeProxy(HostMember member) noexcept;

PyObject* GetMember(PyObject* proxy, PyObject* name) noexcept {
    return Shielded([&]() -> Object {
        const auto member = FindMember(proxy, name);
        if (!member) return nullptr;
        const auto property = Unlocked([&] { return member->ReadIfProperty(); });
        return property ? Answer(*property) : MakeProxy(*member);
    });
}

int SetMember(PyObject* proxy, PyObject* name, PyObject* value) noexcept {
    const Object done(Shielded([&]() -> Object {
        if (!value) return Raise(PyExc_AttributeError, u"a member of a host object cannot be deleted");
        const auto member = FindMember(proxy, name);
        // An empty answer from the host becomes None and not null, so null stands for failure
        // alone.
        return member ? Invoke(*member, DISPATCH_PROPERTYPUT, Object(PyTuple_Pack(1, value)).get()) : nullptr;
    }));
    return done ? 0 : -1;
}

PyObject* CallMember(PyObject* proxy, PyObject* arguments, PyObject* keywords) noexcept {
    return Shielded([&]() -> Object {
        if (keywords && PyDict_GET_SIZE(keywords) > 0)
            return Raise(PyExc_TypeError, u"a host object takes no keyword arguments");
        return Invoke(MemberOf(proxy), DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
    });
}

void DestroyProxy(PyObject* proxy) noexcept {
    // An instance of a heap type holds a reference to its type; this one is dropped last, after
    // the memory is freed.
    const Object type(reinterpret_cast<PyObject*>(Py_TYPE(proxy)));
    // Letting go of the host object can run host code, so this too happens without the lock.
    Unlocked([&] { std::destroy_at(&MemberOf(proxy)); });
    PyObject_Free(proxy);
}

PyTypeObject* ProxyType() noexcept {
    static PyType_Slot slots[] = {{Py_tp_getattro, reinterpret_cast<void*>(GetMember)},
                                  {Py_tp_setattro, reinterpret_cast<void*>(SetMember)},
                                  {Py_tp_call, reinterpret_cast<void*>(CallMember)},
                                  {Py_tp_dealloc, reinterpret_cast<void*>(DestroyProxy)},
                                  {}};
    // Instantiation is barred because a script could otherwise call type(proxy)() and get a proxy
    // whose member was not constructed.
    static PyType_Spec description{"vemo.HostObject", sizeof(HostProxy), 0,
                                   Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
    static PyObject* type = nullptr;  // Guarded by the interpreter lock.
    if (!type) type = PyType_FromSpec(&description);
    return reinterpret_cast<PyTypeObject*>(type);
}

Object MakeProxy(HostMember member) noexcept {
    Object proxy(ProxyType() ? PyType_GenericAlloc(ProxyType(), 0) : nullptr);
    if (proxy) std::construct_at(&MemberOf(proxy.get()), std::move(member));
    return proxy;
}

bool ImportDates() noexcept {
    // The pointer is null until the import, and the date constructor and type checks read through
    // it, so both directions come here first.
    if (!PyDateTimeAPI) PyDateTime_IMPORT;
    return PyDateTimeAPI != nullptr;
}

Object DateToPython(DATE date) {
    const auto time = DateToTimePoint(date);
    if (!time) return Raise(PyExc_ValueError, u"the date is out of range");
    const SYSTEMTIME t = ToSystemTime(*time);
    if (!ImportDates()) return nullptr;
    return Object(
        PyDateTime_FromDateAndTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds * 1000));
}

std::optional<Variant> DateOf(PyObject* date) {
    using namespace std::chrono;
    MillisecondTime time =
        sys_days(year(PyDateTime_GET_YEAR(date)) / PyDateTime_GET_MONTH(date) / PyDateTime_GET_DAY(date));
    if (PyDateTime_Check(date)) {
        // Microseconds are cut to milliseconds, 123456 to 123, and a time zone is ignored: the
        // fields pass as they show. A plain date skips this and means midnight.
        time += hours(PyDateTime_DATE_GET_HOUR(date)) + minutes(PyDateTime_DATE_GET_MINUTE(date)) +
                seconds(PyDateTime_DATE_GET_SECOND(date)) + milliseconds(PyDateTime_DATE_GET_MICROSECOND(date) / 1000);
    }
    const DATE days = TimePointToDate(time);
    if (IsValidDate(days)) return Variant(VT_DATE, days);
    Raise(PyExc_ValueError, u"the date is out of range");
    return std::nullopt;
}

Object ListOf(const SafeArray& array) {
    Object list(PyList_New(0));
    for (const VARIANT& element : array.Elements<VARIANT>()) {
        const Object item = list ? ToPython(element) : nullptr;
        if (!item || PyList_Append(list.get(), item.get()) != 0) return nullptr;
    }
    return list;
}

std::optional<Variant> IntegerOf(PyObject* object) noexcept {
    int overflow = 0;
    const LONGLONG whole = PyLong_AsLongLongAndOverflow(object, &overflow);
    // 5 becomes a LONG and 3,000,000,000 a LONGLONG. Beyond 64 bits the nearest double is used, as
    // for 2**70; around 2**1024 that fails too, with an OverflowError.
    if (!overflow) return std::in_range<LONG>(whole) ? Variant(static_cast<LONG>(whole)) : Variant(whole);
    const double nearest = PyLong_AsDouble(object);
    return PyErr_Occurred() ? std::nullopt : std::optional(Variant(nearest));
}

/// Any value but the usual arguments.
[[gnu::noinline]] Object Converted(const VARIANT& given) {
    const auto value = HasStackRoom() ? Simplify(given) : std::nullopt;
    if (!value) return Raise(PyExc_TypeError, u"the value has a type that scripts cannot use");
    switch (value->vt) {
        case VT_EMPTY:
        // Both become None, which ValueOf turns into VT_NULL, so an empty value does not come back
        // as empty.
        case VT_NULL: return Object(Py_NewRef(Py_None));
        case VT_BOOL: return Object(PyBool_FromLong(value->boolVal));
        case VT_I8: return Object(PyLong_FromLongLong(value->llVal));
        case VT_R8: return Object(PyFloat_FromDouble(value->dblVal));
        case VT_DATE: return DateToPython(value->date);
        case VT_BSTR: return ToPython(View(value->bstrVal));
        case VT_DISPATCH:
            return value->pdispVal ? MakeProxy({value->pdispVal, DISPID_VALUE}) : Object(Py_NewRef(Py_None));
        default: return ListOf(SafeArray(*value));
    }
}

}  // namespace

Object ToPython(StringView text) noexcept {
    // With a fixed byte order a leading U+FEFF stays in the text; with 0 it would be taken for a
    // byte order mark and dropped. Decoding is strict, so a lone surrogate gives null and an
    // exception.
    int littleEndian = -1;
    return Object(PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()), std::ssize(text) * 2, nullptr,
                                        &littleEndian));
}

Object ToPython(const VARIANT& given) {
    // The usual arguments, as the general way would make them, without what it costs to set up.
    switch (given.vt) {
        case VT_I2: return Object(PyLong_FromLong(given.iVal));
        case VT_I4: return Object(PyLong_FromLong(given.lVal));
        case VT_I8: return Object(PyLong_FromLongLong(given.llVal));
        case VT_R8: return Object(PyFloat_FromDouble(given.dblVal));
        default: return Converted(given);
    }
}

std::optional<String> TextOf(PyObject* object) {
    const Object text(PyObject_Str(object));
    if (!text) return std::nullopt;
    String units;
    for (Py_ssize_t i = 0; i < PyUnicode_GET_LENGTH(text.get()); ++i)
        AppendCodePoint(units, PyUnicode_READ_CHAR(text.get(), i));
    return units;
}

std::optional<Variant> ValueOf(PyObject* object) {
    if (object == Py_None) return Variant(VT_NULL, 0);
    // Comes before the integers, as bool is a subclass of int and True would arrive as 1.
    if (PyBool_Check(object)) return Variant(object == Py_True);
    if (PyLong_Check(object)) return IntegerOf(object);
    if (PyFloat_Check(object)) return Variant(PyFloat_AS_DOUBLE(object));
    if (PyList_Check(object) || PyTuple_Check(object)) {
        auto elements = ValuesOf(object);
        return elements ? std::optional(MakeArrayValue(std::move(*elements))) : std::nullopt;
    }
    if (!PyUnicode_Check(object)) {
        // The type cannot be subclassed, so comparing it exactly is enough. The member id is left
        // behind: a method proxy passes its owner.
        if (Py_TYPE(object) == ProxyType()) return MakeObjectValue(MemberOf(object).object.get());
        if (!ImportDates()) return std::nullopt;
        if (PyDate_Check(object)) return DateOf(object);
    }
    // Whatever is left goes as its str() text, so Decimal('1.5') arrives as the text 1.5.
    const auto text = TextOf(object);
    return text ? std::optional(Variant(*text)) : std::nullopt;
}

}  // namespace vemo::python
