/*
 * Makes random GUIDs and writes GUIDs as text in braces.
 */
#include <sys/random.h>

#include "platform/text/text.h"

namespace vemo {
namespace {

// Two braces, four hyphens and 32 digits, without the null.
constexpr INT kGuidTextLength = 38;

}  // namespace

HRESULT CoCreateGuid(GUID* guid) noexcept {
    if (!guid) return E_INVALIDARG;
    if (getrandom(guid, sizeof *guid, 0) != sizeof *guid) return E_FAIL;
    // Marks the GUID as version 4, random, and the next line sets the variant: 0xABCD becomes
    // 0x4BCD, and 0xFF becomes 0xBF.
    guid->Data3 = (guid->Data3 & 0x0FFF) | 0x4000;
    guid->Data4[0] = (guid->Data4[0] & 0x3F) | 0x80;
    return S_OK;
}

INT StringFromGUID2(REFGUID guid, char16_t* buffer, INT capacity) noexcept {
    if (!buffer || capacity <= kGuidTextLength) return 0;
    const auto put = [&](char16_t before, std::uint32_t value, int digits) {
        // A zero stands for no separator. Digits go out from the highest to the lowest.
        if (before) *buffer++ = before;
        while (digits-- > 0) *buffer++ = u"0123456789ABCDEF"[value >> 4 * digits & 0xF];
    };
    put(u'{', guid.Data1, 8);
    put(u'-', guid.Data2, 4);
    put(u'-', guid.Data3, 4);
    for (int i = 0; i < 8; ++i) put(i == 0 || i == 2 ? u'-' : 0, guid.Data4[i], 2);
    *buffer++ = u'}';
    *buffer = 0;
    // The result counts the null as well.
    return kGuidTextLength + 1;
}

String GuidText(REFGUID guid) {
    char16_t buffer[kGuidTextLength + 1];
    StringFromGUID2(guid, buffer, std::size(buffer));
    return {buffer, kGuidTextLength};
}

}  // namespace vemo
