/*
 * Lets script engines call members of host objects and exchange values with them. `Find` resolves
 * a name to a member, and `Invoke` calls it and pairs the result code with an error text for the
 * script. `Simplify` narrows an incoming `VARIANT` to the few types an engine handles, and
 * `MakeArrayValue` builds arrays for it and for other callers. Lack of memory while converting
 * values is thrown, while a value with no simple form gives nothing.
 */
#include "engines/bridge/host_object.h"

#include "hubkit/format.h"
#include "hubkit/safe_array.h"
#include "platform/automation/value_types.h"
#include "platform/scripting/exception_info.h"

namespace vemo {
namespace {

constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = ResultCode(0x8002000F);

std::optional<Variant> Converted(const VARIANT& value, VARTYPE type) {
    Variant converted;
    const HRESULT result = converted.ConvertFrom(value, type);
    // Lack of memory must not pass for a value that has no such form.
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return SUCCEEDED(result) ? std::optional(std::move(converted)) : std::nullopt;
}

std::optional<Variant> SimplifyArray(const VARIANT& value) {
    // The mask strips the array and by-reference flags and leaves the type of the elements.
    const VARTYPE type = value.vt & VT_TYPEMASK;
    const SafeArray array(value);
    // The loop below steps through the data by `ElementSize`, so an array whose own element size
    // differs cannot be read this way.
    if (array.Dimensions() != 1 || array.get()->cbElements != ElementSize(type)) return std::nullopt;

    std::vector<Variant> elements(array.Count());
    auto* element = static_cast<char*>(array.get()->pvData);
    for (Variant& copy : elements) {
        // Each element is wrapped as a reference and copied through it, which duplicates strings
        // and adds references to objects, so the source array keeps its own. For `VT_I4` the
        // pointer moves on by 4 bytes each time. Elements keep their type and are not simplified.
        const Variant reference(VT_BYREF | type, std::exchange(element, element + ElementSize(type)));
        if (FAILED(VariantCopyInd(&copy, &reference))) return std::nullopt;
    }
    return MakeArrayValue(std::move(elements));
}

}  // namespace

std::optional<HostMember> HostMember::Find(IDispatch& object, StringView name) {
    const BString text(name);
    BSTR names = text;
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object.GetIDsOfNames(GUID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
    return HostMember{&object, id};
}

MemberResult HostMember::Invoke(WORD flags, std::vector<Variant> arguments) const {
    // `IDispatch` takes the last argument first. For a put of 5 at index 1, the script's 1, 5
    // becomes 5, 1, which places the new value first, where a put must have it.
    std::ranges::reverse(arguments);
    DISPID putName = DISPID_PROPERTYPUT;
    const bool puts = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    // A put must name its value with `DISPID_PROPERTYPUT`; `puts` also serves as the count of
    // named arguments, 1 or 0.
    DISPPARAMS parameters{arguments.data(), puts ? &putName : nullptr, static_cast<UINT>(arguments.size()), puts};

    MemberResult result{};
    EXCEPINFO exception{};
    result.code =
        object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, &result.value, &exception, nullptr);
    // An object may postpone filling in the details until asked, so this must run before the
    // description is taken.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    const String description = TakeDescription(exception);
    // Some objects, `UID` among them, refuse a method that is offered as either a method or a property.
    const bool flagsRefused = result.code == DISP_E_TYPEMISMATCH && arguments.empty();
    // The retry passes a single flag and so cannot repeat itself. It happens only without
    // arguments, so none are lost.
    if (flagsRefused && flags == (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) return Invoke(DISPATCH_METHOD);
    if (FAILED(result.code)) {
        result.error = description.empty()
                           ? Format("The host object answered 0x{:08X}", static_cast<ULONG>(result.code))
                           : description;
    }
    return result;
}

std::optional<MemberResult> HostMember::ReadIfProperty() const {
    MemberResult result = Invoke(DISPATCH_PROPERTYGET);
    // These answers suggest that the member is a method or needs arguments. Any other failure,
    // such as a getter that answers `E_FAIL`, is returned with its error for the script to raise.
    const bool wantsCall = result.code == DISP_E_MEMBERNOTFOUND || result.code == DISP_E_BADPARAMCOUNT ||
                           result.code == DISP_E_PARAMNOTOPTIONAL || result.code == DISP_E_TYPEMISMATCH;
    return wantsCall ? std::nullopt : std::optional(std::move(result));
}

std::optional<Variant> Simplify(const VARIANT& value) {
    // Arrays come first because an array by reference carries both flags.
    if (value.vt & VT_ARRAY) return SimplifyArray(value);
    if (value.vt & VT_BYREF) {
        Variant direct;
        // What the reference leads to may itself be an array or a type that needs conversion,
        // hence the second pass.
        return SUCCEEDED(VariantCopyInd(&direct, &value)) ? Simplify(direct) : std::nullopt;
    }
    switch (value.vt) {
        // These share one 64-bit copy of the union: a double or date moves as its bits and is not
        // turned into an integer.
        case VT_EMPTY:
        case VT_NULL:
        case VT_BOOL:
        case VT_I8:
        case VT_R8:
        case VT_DATE: return Variant(value.vt, value.llVal);
        case VT_I2: return Variant(LONGLONG{value.iVal});
        case VT_I4: return Variant(LONGLONG{value.lVal});
        case VT_BSTR: return Variant(value.bstrVal);
        case VT_UNKNOWN:
        // An object that offers no `IDispatch` gives nothing, since a script could not use it.
        case VT_DISPATCH: return Converted(value, VT_DISPATCH);
        case VT_R4:
        case VT_CY:
        case VT_DECIMAL: return Converted(value, VT_R8);
        default: {
            // Integers are tried first to stay exact: a `VT_UI4` of 4000000000 fits. A `VT_UI8`
            // above the signed 64-bit range does not, and becomes a double.
            auto whole = Converted(value, VT_I8);
            return whole ? std::move(whole) : Converted(value, VT_R8);
        }
    }
}

Variant MakeArrayValue(std::vector<Variant> elements) {
    Variant array;
    if (FAILED(SafeArray::ToVariant(VT_VARIANT, nullptr, elements.size(), &array))) throw std::bad_alloc();
    // `detach` empties each source element, so its string or object has one owner, the array, and
    // is freed once.
    std::ranges::transform(elements, static_cast<VARIANT*>(array.parray->pvData), &Variant::detach);
    return array;
}

}  // namespace vemo
