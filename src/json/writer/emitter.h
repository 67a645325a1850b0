#pragma once

#include <optional>
#include <vector>

#include "json/writer/output.h"
#include "vemo/platform/automation.h"

namespace vemo::json {

/// A member's name; none for an element, and for a container at the top level.
using Name = std::optional<StringView>;

enum class Container : BYTE { None, Object, Array };

/// Lays out JSON text. A call that is refused changes nothing; one that runs out of memory throws.
class Emitter {
public:
    Output& Out() noexcept { return m_out; }

    void SetFormatted(bool formatted) noexcept { m_formatted = formatted; }
    void SetIndent(std::size_t spaces) noexcept { m_indent = spaces; }
    void SetMaxDecimals(USHORT decimals) noexcept { m_maxDecimals = decimals; }
    /// Keeps the output and the limit on decimals.
    void Reset() noexcept;

    HRESULT Start(const Name& name, Container container);
    HRESULT End(Container container);

    /// Bytes that are JSON already.
    HRESULT Bare(const Name& name, std::string_view bytes);
    HRESULT Raw(const Name& name, StringView text);
    /// The whole of a stream; S_FALSE, and nothing is written, when it is empty.
    HRESULT Stream(const Name& name, IStream& stream);
    /// Text alone, wherever the emitter stands.
    void AppendRaw(StringView text);

    HRESULT Text(const Name& name, StringView text);
    HRESULT Signed(const Name& name, LONGLONG value);
    HRESULT Unsigned(const Name& name, ULONGLONG value);
    HRESULT Float(const Name& name, float value);
    HRESULT Double(const Name& name, double value);
    HRESULT Rounded(const Name& name, double value, LONG decimals);
    HRESULT Date(const Name& name, DATE value, bool asText);
    static constexpr bool kDateAsNumber = false;
    HRESULT Bytes(const Name& name, SAFEARRAY* bytes);
    /// E_INVALIDARG for a type that has no JSON form.
    HRESULT Value(const Name& name, const VARIANT& value);

private:
    static constexpr std::size_t kDefaultIndent = 2;

    HRESULT BeginValue(const Name& name);
    HRESULT BeginItem(const Name& name);
    void BreakLine();
    void AppendQuoted(StringView text);
    HRESULT Nested(const Name& name, IUnknown* object);
    template <class Format>
    HRESULT Number(const Name& name, Format format);
    template <class Format>
    HRESULT Real(const Name& name, double value, Format format);

    Output m_out;
    Container m_inside = Container::None;
    std::vector<Container> m_outer;  ///< What each open container lies in.
    bool m_needsComma = false;
    bool m_formatted = false;
    std::size_t m_indent = kDefaultIndent;
    USHORT m_maxDecimals = UINT16_MAX;  ///< Beyond `kMostDecimals` it limits nothing.
};

}  // namespace vemo::json
