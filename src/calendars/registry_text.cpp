/*
 * Reads a registry value once for its type and raw bytes, then turns it into text. The two text
 * types are read again as strings, one of them with its variables expanded, and numbers are
 * formatted from the bytes.
 */
#include "calendars/registry_text.h"

#include <cstdlib>
#include <cstring>

namespace vemo::DateTimeSupport {
namespace {

template <class Number>
String DigitsOf(const std::vector<BYTE>& data) {
    Number number;
    // Data of another size than the type's would be read short or past its end, so it gives an
    // empty text.
    if (data.size() != sizeof number) return {};
    std::memcpy(&number, data.data(), sizeof number);
    return ToUtf16(std::to_string(number));
}

/// A variable that is not set stays as it was written.
String ExpandVariables(StringView text) {
    String expanded;
    for (;;) {
        const std::size_t open = text.find(u'%');
        const std::size_t close = open == StringView::npos ? open : text.find(u'%', open + 1);
        if (close == StringView::npos) return expanded.append(text);
        const char* value = std::getenv(ToUtf8(text.substr(open + 1, close - open - 1)).c_str());
        // An unset name keeps its closing % in the rest, where it may open the next name: with
        // only B set, "%A%B%" gives "%A" and then B's value.
        expanded += text.substr(0, value ? open : close);
        if (value) expanded += ToUtf16(value);
        text.remove_prefix(value ? close + 1 : close);
    }
}

}  // namespace

String ReadRegistryValueString(const RegKey& key, StringView name) {
    const RegValue value = key.Read(name).value_or(RegValue{});
    switch (value.type) {
        case REG_SZ: return key.ReadString(name).value_or(String());
        case REG_EXPAND_SZ: return ExpandVariables(key.ReadString(name).value_or(String()));
        case REG_DWORD: return DigitsOf<DWORD>(value.data);
        case REG_QWORD: return DigitsOf<ULONGLONG>(value.data);
        default: return {};
    }
}

}  // namespace vemo::DateTimeSupport
