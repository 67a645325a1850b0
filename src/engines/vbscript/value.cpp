#include "engines/vbscript/value.h"

#include <cmath>

#include "hubkit/format.h"
#include "hubkit/safe_array.h"
#include "platform/system/stack.h"

namespace vemo::vbscript {
namespace {

constexpr int kDeepestNesting = 64;

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

void NoteElement(Elements& array, const Value& element) {
    if (const auto* inner = std::get_if<Array>(&element))
        array.nesting = std::max(array.nesting, (*inner)->nesting + 1);
    if (array.nesting > kDeepestNesting) Fail(u"Arrays are nested too deeply");
}

HRESULT ConvertAsHost(const Value& value, VARTYPE type, Variant& converted) {
    const Variant source = ToHost(value);
    const HRESULT result = VariantChangeTypeEx(&converted, &source, LOCALE_USER_DEFAULT, VARIANT_ALPHABOOL, type);
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return result;
}

std::size_t IndexInto(const Value& array, const Value& index) {
    const LONG position = ToLong(index);
    if (position < 0 || position >= std::ssize(ElementsOf(array))) Fail(u"Subscript out of range");
    return position;
}

}  // namespace

Value Plain(Value value) {
    const auto* object = std::get_if<Object>(&value);
    if (!object) return value;
    if (!*object) Fail(u"Object required");
    return FromHost(HostMember{*object, DISPID_VALUE}.Invoke(DISPATCH_PROPERTYGET));
}

std::optional<Value> TryConvert(const Value& value, VARTYPE type) {
    Variant converted;
    return SUCCEEDED(ConvertAsHost(value, type, converted)) ? std::optional(FromHost(converted)) : std::nullopt;
}

Value Convert(const Value& value, VARTYPE type) {
    if (Is<Null>(value)) Fail(u"Invalid use of Null");
    Variant converted;
    const HRESULT result = ConvertAsHost(value, type, converted);
    if (FAILED(result)) Fail(result == DISP_E_OVERFLOW ? kOverflow : kTypeMismatch);
    return FromHost(converted);
}

double ToDouble(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    return IsWhole(value) ? ToLong(value) : std::get<double>(Convert(value, VT_R8));
}

LONG ToLong(const Value& value) {
    if (const auto* number = std::get_if<LONG>(&value)) return *number;
    if (const auto* number = std::get_if<SHORT>(&value)) return *number;
    return std::get<LONG>(Convert(value, VT_I4));
}

bool ToBoolean(const Value& value) { return std::get<bool>(Is<bool>(value) ? value : Convert(value, VT_BOOL)); }

String ToText(const Value& value) {
    return Is<String>(value) ? std::get<String>(value) : std::get<String>(Convert(value, VT_BSTR));
}

void Append(String& text, StringView more) {
    if (std::ssize(text) + std::ssize(more) > kLongestText) Fail(u"Out of string space");
    text += more;
}

Value WholeValue(LONGLONG number, bool mayBeInteger) noexcept {
    if (mayBeInteger && std::in_range<SHORT>(number)) return static_cast<SHORT>(number);
    if (std::in_range<LONG>(number)) return static_cast<LONG>(number);
    return static_cast<double>(number);
}

Value MakeArray(std::vector<Value> values) {
    auto array = std::make_shared<Elements>();
    for (const Value& element : values) NoteElement(*array, element);
    array->values = std::move(values);
    return array;
}

const std::vector<Value>& ElementsOf(const Value& array) {
    if (!Is<Array>(array)) Fail(kTypeMismatch);
    return std::get<Array>(array)->values;
}

const Value& ElementAt(const Value& array, const Value& index) { return ElementsOf(array)[IndexInto(array, index)]; }

void SetElement(Value& array, const Value& index, Value element) {
    const std::size_t position = IndexInto(array, index);
    Array& elements = std::get<Array>(array);
    if (elements.use_count() > 1) elements = std::make_shared<Elements>(*elements);
    NoteElement(*elements, element);
    elements->values[position] = std::move(element);
}

Value FromHost(const VARIANT& given) {
    switch (given.vt) {
        case VT_EMPTY: return Empty();
        case VT_NULL: return Null();
        case VT_BOOL: return given.boolVal != 0;
        case VT_I2: return given.iVal;
        case VT_I4: return given.lVal;
        case VT_I8: return WholeValue(given.llVal);
        // There is no Single here, so one is widened by its digits: 0.1 must not show as 0.100000001490116.
        case VT_R4: return std::isfinite(given.fltVal) ? AsDouble(Format("{}", given.fltVal)) : given.fltVal;
        case VT_R8: return given.dblVal;
        case VT_DATE: return Date{given.date};
        case VT_BSTR: return String(View(given.bstrVal));
        case VT_DISPATCH: return Object(given.pdispVal);
        default: break;
    }
    const auto value = HasStackRoom() ? Simplify(given) : std::nullopt;
    if (!value) Fail(kTypeMismatch);
    if (!(value->vt & VT_ARRAY)) return FromHost(*value);

    const SafeArray array(*value);
    std::vector<Value> elements;
    for (const VARIANT& element : array.Elements<VARIANT>()) elements.push_back(FromHost(element));
    return MakeArray(std::move(elements));
}

Value FromHost(const MemberResult& result) {
    if (FAILED(result.code)) Fail(result.error);
    return FromHost(result.value);
}

Variant ToHost(const Value& value) {
    const auto ofArray = [](const Array& array) {
        std::vector<Variant> elements;
        for (const Value& element : array->values) elements.push_back(ToHost(element));
        return MakeArrayValue(std::move(elements));
    };
    return std::visit(Overloaded{[](Empty) { return Variant(); }, [](Null) { return Variant(VT_NULL, 0); },
                                 [](Date date) { return Variant(VT_DATE, date.days); },
                                 [](const Object& object) { return MakeObjectValue(object.get()); }, ofArray,
                                 [](const auto& plain) { return Variant(plain); }},
                      value);
}

}  // namespace vemo::vbscript
