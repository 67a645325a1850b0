/*
 * Carries values between host variants and the Duktape stack, and shows host objects to scripts as
 * proxies. PushValue and ValueAt are the two directions, and both recurse through arrays. A
 * proxy's traps look a name up on the host, then read or write it at once or answer with a
 * function that CallMethod serves later. The target behind the proxy owns one reference to the
 * host object, which its finalizer gives back. Failures leave as script errors through Raise.
 */
#include "engines/jscript/script_values.h"

#include <cmath>

#include "hubkit/safe_array.h"
#include "platform/automation/ole_date.h"
#include "platform/system/stack.h"

namespace vemo::jscript {
namespace {

constexpr const char* kObjectKey = DUK_HIDDEN_SYMBOL("object");
// On a target this is the target's own heap address, which keeps nothing alive; on a method
// function it is the target itself, which keeps the host object reachable for as long as the
// function lives.
constexpr const char* kOwnerKey = DUK_HIDDEN_SYMBOL("owner");
constexpr const char* kMemberKey = DUK_HIDDEN_SYMBOL("member");
// A script can set an array's length without storing anything, so this bounds the loop in
// ObjectAt: 16,777,216 elements pass, one more is a range error.
constexpr duk_size_t kLongestArray = 1 << 24;

[[noreturn]] void Raise(duk_context* context, duk_errcode_t kind, StringView text) {
    duk_error_raw(context, kind, nullptr, 0, "%s", ToCesu8(text).c_str());
    __builtin_unreachable();
}

/// The host object behind a proxy or its target; null for any other value.
IDispatch* HostObjectAt(duk_context* context, duk_idx_t index) {
    // Duktape takes hidden symbols past the traps to the target, so this lookup does not run
    // GetMember again. A missing property reads as undefined, for which duk_get_pointer gives
    // null.
    duk_get_prop_string(context, index, kObjectKey);
    auto* object = static_cast<IDispatch*>(duk_get_pointer(context, -1));
    duk_pop(context);
    return object;
}

IDispatch& RequireHostObject(duk_context* context, duk_idx_t index) {
    IDispatch* object = HostObjectAt(context, index);
    if (!object) Raise(context, DUK_ERR_TYPE_ERROR, u"The host object has been released");
    return *object;
}

duk_ret_t Answer(duk_context* context, const MemberResult& result) {
    if (FAILED(result.code)) Raise(context, DUK_ERR_ERROR, result.error);
    PushValue(context, result.value);
    return 1;
}

duk_ret_t CallMethod(duk_context* context) {
    std::vector<Variant> arguments;
    for (duk_idx_t i = 0, count = duk_get_top(context); i < count; ++i) arguments.push_back(ValueAt(context, i));
    duk_push_current_function(context);
    duk_get_prop_string(context, -1, kMemberKey);
    duk_get_prop_string(context, -2, kOwnerKey);
    const HostMember member{&RequireHostObject(context, -1), duk_get_int(context, -2)};
    // Script syntax does not tell a method from a property with arguments, as in item(3), so both
    // flags go to the host.
    return Answer(context, member.Invoke(DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(arguments)));
}

/// The traps of a proxy get its target and then the key.
std::optional<HostMember> TrappedMember(duk_context* context) {
    // Turning a symbol into text raises an error, so a symbol key counts as no member.
    if (duk_is_symbol(context, 1)) return std::nullopt;
    return HostMember::Find(RequireHostObject(context, 0), TextAt(context, 1));
}

/// An object that is used as a text or a number stands for its default member.
bool AsksForPlainValue(duk_context* context) {
    const std::string_view key = duk_get_string_default(context, 1, "");
    return key == "valueOf" || key == "toString";
}

duk_ret_t GetMember(duk_context* context) {
    const auto member = TrappedMember(context);
    if (!member && !AsksForPlainValue(context)) return 0;
    // No property result means a method, or a valueOf or toString that the host lacks. The latter
    // becomes a call of DISPID_VALUE, so adding 1 to a host object uses its default member.
    if (const auto property = member ? member->ReadIfProperty() : std::nullopt) return Answer(context, *property);
    duk_push_c_function(context, CallMethod, DUK_VARARGS);
    duk_push_int(context, member ? member->id : DISPID_VALUE);
    duk_put_prop_string(context, -2, kMemberKey);
    duk_dup(context, 0);
    duk_put_prop_string(context, -2, kOwnerKey);
    return 1;
}

duk_ret_t SetMember(duk_context* context) {
    const auto member = TrappedMember(context);
    if (!member) Raise(context, DUK_ERR_TYPE_ERROR, u"The host object has no such member");
    std::vector<Variant> value;
    value.push_back(ValueAt(context, 2));
    Answer(context, member->Invoke(DISPATCH_PROPERTYPUT, std::move(value)));
    // The trap must answer true, or strict code gets a type error for a write that succeeded.
    duk_push_true(context);
    return 1;
}

duk_ret_t HasMember(duk_context* context) {
    duk_push_boolean(context, TrappedMember(context).has_value());
    return 1;
}

duk_ret_t ReleaseHostObject(duk_context* context) {
    // An object that merely inherits from the target inherits this finalizer too, but no reference.
    duk_get_prop_string(context, 0, kOwnerKey);
    if (duk_get_pointer(context, -1) != duk_get_heapptr(context, 0)) return 0;
    ComPtr<IDispatch> object;
    // Takes over the reference that PushHostObject detached. It is released on return, after the
    // pointer has been cleared, so a second run of the finalizer or a late call finds null.
    object.attach(HostObjectAt(context, 0));
    duk_push_pointer(context, nullptr);
    duk_put_prop_string(context, 0, kObjectKey);
    return 0;
}

/// A date shows the same fields on both sides; the script takes them for local time.
void PushDate(duk_context* context, DATE date) {
    const auto time = DateToTimePoint(date);
    if (!time) Raise(context, DUK_ERR_RANGE_ERROR, u"The date is out of range");
    const SYSTEMTIME t = ToSystemTime(*time);
    duk_get_global_string(context, "Date");
    // Script months count from 0 and SYSTEMTIME's from 1: 5 March 2024 goes in as 2024, 2, 5.
    for (const int field :
         std::initializer_list<int>{t.wYear, t.wMonth - 1, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}) {
        duk_push_int(context, field);
    }
    duk_new(context, 7);
}

std::optional<DATE> DateAt(duk_context* context, duk_idx_t index) {
    duk_get_global_string(context, "Date");
    const bool isDate = duk_instanceof(context, index, -1);
    duk_pop(context);
    if (!isDate) return std::nullopt;

    const auto ask = [&](const char* method) {
        duk_push_string(context, method);
        duk_call_prop(context, index, 0);
        const double number = duk_to_number(context, -1);
        duk_pop(context);
        return number;
    };
    // The offset is UTC minus local time in minutes, so two hours east of UTC it is -120 and
    // 7,200,000 ms are added. This undoes PushDate's use of local time.
    const double local = ask("getTime") - ask("getTimezoneOffset") * 60'000;
    // An invalid date is NaN and fails the comparison, so it skips llround and ends in the range
    // error below. The bound lies about 31,000 years from 1970, well past the year 9999, where
    // automation dates end.
    const DATE date =
        std::abs(local) < 1e15 ? TimePointToDate(MillisecondTime(std::chrono::milliseconds(std::llround(local)))) : NAN;
    if (!IsValidDate(date)) Raise(context, DUK_ERR_RANGE_ERROR, u"The date is out of range");
    return date;
}

// The index must be absolute, since the pushes below would shift a relative one. The host object
// is looked for first, so it goes back as itself and not as its default member's value.
Variant ObjectAt(duk_context* context, duk_idx_t index) {
    if (IDispatch* object = HostObjectAt(context, index)) return MakeObjectValue(object);
    if (const auto date = DateAt(context, index)) return {VT_DATE, *date};
    if (!duk_is_array(context, index)) {
        // Replaces the stack slot, not the script's variable, by a primitive or raises, so the
        // second ValueAt cannot come back here: new Number(5) ends as a LONG 5.
        duk_to_primitive(context, index, DUK_HINT_NONE);
        return ValueAt(context, index);
    }

    const duk_size_t length = duk_get_length(context, index);
    // An array that contains itself would recurse without end; the stack check turns that into a
    // range error.
    if (length > kLongestArray || !HasStackRoom())
        Raise(context, DUK_ERR_RANGE_ERROR, u"The array is too large for the host");
    std::vector<Variant> elements;
    for (duk_uarridx_t i = 0; i < length; ++i, duk_pop(context)) {
        duk_get_prop_index(context, index, i);
        elements.push_back(ValueAt(context, -1));
    }
    return MakeArrayValue(std::move(elements));
}

}  // namespace

std::string ToCesu8(StringView text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        // Each surrogate is encoded by itself: U+20AC gives E2 82 AC, while U+1F600 is D83D DE00
        // and gives six bytes, ED A0 BD ED B8 80.
        if (unit >= 0x800) bytes.append({char(0xE0 | unit >> 12), char(0x80 | (unit >> 6 & 0x3F))});
        if (unit >= 0x80 && unit < 0x800) bytes += char(0xC0 | unit >> 6);
        bytes += unit < 0x80 ? char(unit) : char(0x80 | (unit & 0x3F));
    }
    return bytes;
}

void PushText(duk_context* context, StringView text) {
    const std::string bytes = ToCesu8(text);
    duk_push_lstring(context, bytes.data(), bytes.size());
}

String TextAt(duk_context* context, duk_idx_t index) {
    duk_to_string(context, index);
    String text;
    const auto append = [](void* target, duk_codepoint_t c) { AppendCodePoint(*static_cast<String*>(target), c); };
    duk_decode_string(context, index, append, &text);
    return text;
}

void PushHostObject(duk_context* context, IDispatch& object) {
    static constexpr duk_function_list_entry kTraps[] = {
        {"get", GetMember, 3}, {"set", SetMember, 4}, {"has", HasMember, 2}, {}};
    duk_push_bare_object(context);
    // The finalizer and the pointer are in place before the reference is taken. If memory runs out
    // earlier, the finalizer finds no pointer and releases nothing.
    duk_push_c_function(context, ReleaseHostObject, 2);
    duk_set_finalizer(context, -2);
    duk_push_pointer(context, duk_get_heapptr(context, -1));
    duk_put_prop_string(context, -2, kOwnerKey);
    duk_push_pointer(context, &object);
    duk_put_prop_string(context, -2, kObjectKey);
    static_cast<void>(ComPtr(&object).detach());  // Now the finalizer's.

    duk_push_object(context);
    duk_put_function_list(context, -1, kTraps);
    duk_push_proxy(context, 0);
}

void PushValue(duk_context* context, const VARIANT& given) {
    const auto value = HasStackRoom() ? Simplify(given) : std::nullopt;
    if (!value) Raise(context, DUK_ERR_TYPE_ERROR, u"The value has a type that scripts cannot use");
    // A date needs eight slots at once, the constructor and seven fields, and each level of a
    // nested array keeps one more in use.
    duk_require_stack(context, 10);
    switch (value->vt) {
        case VT_EMPTY: return duk_push_undefined(context);
        case VT_NULL: return duk_push_null(context);
        case VT_BOOL: return duk_push_boolean(context, value->boolVal != 0);
        case VT_I8: return duk_push_number(context, static_cast<double>(value->llVal));
        case VT_R8: return duk_push_number(context, value->dblVal);
        case VT_DATE: return PushDate(context, value->date);
        case VT_BSTR: return PushText(context, View(value->bstrVal));
        case VT_DISPATCH: return value->pdispVal ? PushHostObject(context, *value->pdispVal) : duk_push_null(context);
        default: duk_push_array(context);
    }
    const SafeArray array(*value);
    for (duk_uarridx_t index = 0; const VARIANT& element : array.Elements<VARIANT>()) {
        PushValue(context, element);
        duk_put_prop_index(context, -2, index++);
    }
}

Variant ValueAt(duk_context* context, duk_idx_t index) {
    switch (duk_get_type(context, index)) {
        case DUK_TYPE_NULL: return {VT_NULL, 0};
        case DUK_TYPE_BOOLEAN: return Variant(duk_get_boolean(context, index) != 0);
        case DUK_TYPE_STRING: return Variant(TextAt(context, index));
        case DUK_TYPE_NUMBER: {
            const double number = duk_get_number(context, index);
            // The range is checked before the cast, which is undefined for values that do not fit,
            // and NaN fails it. So 3.0 becomes a LONG, while 3.5 and 2147483648 stay doubles.
            const bool isWhole = number >= INT32_MIN && number <= INT32_MAX && number == static_cast<LONG>(number);
            return isWhole ? Variant(static_cast<LONG>(number)) : Variant(number);
        }
        case DUK_TYPE_OBJECT:
            duk_require_stack(context, 4);
            return ObjectAt(context, duk_normalize_index(context, index));
        default: return {};
    }
}

}  // namespace vemo::jscript
