#include "json/model/writing.h"

#include "json/model/foreign_writer.h"
#include "json/model/json_array.h"
#include "json/model/json_object.h"
#include "json/writer/json_writer.h"
#include "platform/system/stack.h"
#include "vemo/collections.h"

namespace vemo::json {
namespace {

/// Hands the values of a document to a `Sink`: the `Emitter` of `writer`, or a `ForeignWriter` around it. Any answer
/// but S_OK ends the walk.
template <class Sink>
class Walk {
public:
    Walk(Sink& sink, IJSONWriter& writer) noexcept : m_sink(sink), m_writer(writer) {}

    HRESULT Write(const Name& name, JSONObject& object) {
        const ComPtr<JSONObject> held(&object);
        MemberList& members = object.Members();
        return WriteContainer(name, object, Container::Object, members,
                              [&](std::size_t i) { return Write(members.NameAt(i), members.ValueAt(i)); });
    }

    HRESULT Write(const Name& name, JSONArray& array) {
        const ComPtr<JSONArray> held(&array);
        const ElementList& elements = array.Elements();
        return WriteContainer(name, array, Container::Array, elements,
                              [&](std::size_t i) { return Write(std::nullopt, elements[i]); });
    }

private:
    /// Levels that any stack has room for, and that real documents stay within.
    static constexpr int kShallowDepth = 16;

    /// Nothing can hold a packed container but its cell, so it is in no cycle. A host that asks for it while it is
    /// written, from a callback of the sink, makes it a container whose items are no longer here: that write fails.
    HRESULT Write(const Name& name, const PackedView& packed) {
        if (++m_depth > kShallowDepth && !HasStackRoom()) return E_FAIL;
        const Container container = packed.isObject ? Container::Object : Container::Array;
        HRESULT result = m_sink.Start(name, container);
        for (std::size_t i = 0; result == S_OK && i < packed.cells.size(); ++i)
            result = packed.IsIntact() ? Write(std::nullopt, packed.cells[i]) : E_FAIL;
        for (std::size_t i = 0; result == S_OK && i < packed.members.size(); ++i)
            result = packed.IsIntact() ? Write(packed.NameAt(i), packed.members[i].value) : E_FAIL;
        --m_depth;
        return result == S_OK ? m_sink.End(container) : result;
    }

    /// A host may change the document from a callback of the sink. The container and the parse it came from stay
    /// alive until its walk is over, and a container whose items come and go meanwhile fails the write.
    template <class List, class WriteItem>
    HRESULT WriteContainer(const Name& name, JSONBase& node, Container container, const List& items, WriteItem write) {
        const JSONBase::Visit visit(node);
        if (!visit || (++m_depth > kShallowDepth && !HasStackRoom())) return E_FAIL;
        const ArenaRef parse = node.Kept();
        const std::size_t size = items.Size();
        HRESULT result = m_sink.Start(name, container);
        for (std::size_t i = 0; result == S_OK && i < size; ++i) result = items.Size() == size ? write(i) : E_FAIL;
        if (result == S_OK && items.Size() != size) result = E_FAIL;
        --m_depth;
        return result == S_OK ? m_sink.End(container) : result;
    }

    HRESULT Write(const Name& name, const JSONValue& cell) {
        if (cell.IsPacked()) return Write(name, cell.Packed());
        if (auto* const array = cell.AsNode<JSONArray>()) return Write(name, *array);
        if (auto* const object = cell.AsNode<JSONObject>()) return Write(name, *object);
        const VARIANT value = cell.Borrow();
        if (cell.Hint() != JSONValue::kNoHint)
            return m_sink.Rounded(name, value.vt == VT_R4 ? value.fltVal : value.dblVal, cell.Hint());
        switch (value.vt) {
            case VT_UNKNOWN: return WriteAdded(name, value.punkVal);
            case VT_UI8: return m_sink.Unsigned(name, value.ullVal);
            case VT_I1:
            case VT_UI2:
            case VT_UI4:
            case VT_INT:
            case VT_UINT: return WriteWidened(name, value, VT_I8);
            case VT_DECIMAL: return WriteWidened(name, value, VT_R8);
            default: return m_sink.Value(name, value);
        }
    }

    HRESULT WriteWidened(const Name& name, const VARIANT& value, VARTYPE type) {
        Variant wide;
        RETURN_IF_FAILED(wide.ConvertFrom(value, type));
        return m_sink.Value(name, wide);
    }

    /// An object that a caller added. One that has no JSON text is left out, silently: hosts keep private objects
    /// beside their data and rely on writing the whole document all the same.
    HRESULT WriteAdded(const Name& name, IUnknown* added) {
        if (!HasStackRoom()) return E_FAIL;
        if (const auto object = Query<IJSONObject>(added))
            return object->ToJSON(ForeignWriter::NameText(name), &m_writer);
        if (const auto array = Query<IJSONArray>(added)) return array->ToJSON(ForeignWriter::NameText(name), &m_writer);
        // A stream only as a member: arrays have always been written without them, and hosts count their elements.
        if (const auto stream = Query<IStream>(added); stream && name) RETURN_IF_FAILED(m_sink.Stream(name, *stream));
        return S_OK;
    }

    Sink& m_sink;
    IJSONWriter& m_writer;
    int m_depth = 0;
};

/// The low 32 bits of an option that has an integer type.
std::optional<LONG> IntegerOption(IPropertySet& options, BSTR key) noexcept {
    Variant value;
    if (FAILED(options.GetProperty(key, &value))) return std::nullopt;
    switch (value.vt) {
        case VT_I1: return value.cVal;
        case VT_UI1: return value.bVal;
        case VT_I2: return value.iVal;
        case VT_UI2: return value.uiVal;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_I8:
        case VT_UI8: return value.lVal;
        default: return std::nullopt;
    }
}

void ApplyOptions(IPropertySet& options, bool limitsDecimals, JSONWriter& writer) noexcept {
    Variant formatted;
    if (SUCCEEDED(options.GetProperty(u"WriteFormatted"_bstr, &formatted)) &&
        SUCCEEDED(formatted.ConvertFrom(formatted, VT_BOOL))) {
        writer.put_WriteFormatted(formatted.boolVal);
    }
    // The writer itself passes over numbers that are out of range.
    if (const auto spaces = IntegerOption(options, u"IndentLevel"_bstr)) writer.put_IndentLevel(*spaces);
    if (const auto decimals = IntegerOption(options, u"MaxDecimals"_bstr); decimals && limitsDecimals)
        writer.put_MaxDecimals(static_cast<USHORT>(*decimals));
}

}  // namespace

template <class Node>
HRESULT Write(Node& node, BSTR name, IJSONWriter* writer) noexcept try {
    RETURN_IF_NULL(writer);
    const auto write = [&](auto& sink) { return Walk(sink, *writer).Write(JSONWriter::OptionalName(name), node); };
    if (const auto own = ImplementationOf<JSONWriter>(writer); own && own.get() == writer) return own->Emit(write);
    ForeignWriter foreign(*writer);
    return write(foreign);
}
CATCH_RETURN

template <class Node>
HRESULT WriteText(Node& node, IPropertySet* options, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    const auto writer = Make<JSONWriter>();
    writer->CreateMemoryStream();
    // Arrays pass over "MaxDecimals": hosts that write coordinate lists rely on them keeping every decimal.
    if (options) ApplyOptions(*options, std::is_same_v<Node, JSONObject>, *writer);
    const HRESULT result = Write(node, nullptr, writer.get());
    return result == S_OK ? writer->GetOutputString(text) : result;
}
CATCH_RETURN

template HRESULT Write(JSONObject&, BSTR, IJSONWriter*) noexcept;
template HRESULT Write(JSONArray&, BSTR, IJSONWriter*) noexcept;
template HRESULT WriteText(JSONObject&, IPropertySet*, BSTR*) noexcept;
template HRESULT WriteText(JSONArray&, IPropertySet*, BSTR*) noexcept;

}  // namespace vemo::json
