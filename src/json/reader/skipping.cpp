#include "json/reader/skipping.h"

namespace vemo::json {
namespace {

using enum ParseState;

/// Passes one token, or a whole container, of something that has yet to end.
HRESULT SkipItem(Tokenizer& tokens) {
    std::size_t depth = 0;
    do {
        const ParseState state = tokens.State();
        const bool opens = state == StartOfObject || state == StartOfArray;
        const bool closes = depth > 0 && (state == EndOfObject || state == EndOfArray);
        depth = depth + opens - closes;
        const HRESULT result = opens || closes ? tokens.Read() : tokens.Skip();
        if (result != S_OK) return FAILED(result) ? result : tokens.Read();  // Reading on reports the cut.
    } while (depth > 0);
    return S_OK;
}

}  // namespace

HRESULT SkipTo(Tokenizer& tokens, ParseState end, bool advance, const NameSearch* search) {
    if (tokens.State() == (end == EndOfObject ? StartOfObject : StartOfArray)) RETURN_IF_FAILED(tokens.Read());
    while (tokens.State() != end) {
        if (search && tokens.State() == InPropertyName) {
            StringView name;
            RETURN_IF_FAILED(tokens.PropertyName(name));
            const auto match = std::ranges::find_if(
                search->names, [&](const BString& wanted) { return EqualsNoCase(name, wanted.view()); });
            const HRESULT result = tokens.Read();
            if (result != S_OK) return FAILED(result) ? result : tokens.Read();
            if (match != search->names.end()) {
                if (search->index) return CopyOut(static_cast<LONG>(match - search->names.begin()), search->index);
                search = nullptr;
            }
        }
        RETURN_IF_FAILED(SkipItem(tokens));
    }
    return advance ? tokens.Read() : S_OK;
}

}  // namespace vemo::json
