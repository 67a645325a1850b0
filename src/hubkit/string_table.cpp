#include "hubkit/string_table.h"

namespace vemo {

StringView LoadString(StringId id) noexcept {
    switch (id) {
#define VEMO_STRING(name, id, text) \
    case StringId::name:            \
        return text;
#include "strings.def"
#undef VEMO_STRING
    }
    return {};
}

String FormatMessage(StringView pattern, std::initializer_list<StringView> arguments) {
    String message;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t kind = pattern[i] == u'%' && i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        const std::size_t index = kind == u's' || kind == u'd' ? next++ : IsDigit(kind) ? kind - u'1' : SIZE_MAX;
        if (index >= arguments.size()) {
            message += pattern[i];
            continue;
        }
        message += std::data(arguments)[index];
        i += pattern.substr(i + 2).starts_with(u"!d!") ? 4 : 1;
    }
    return message;
}

}  // namespace vemo
