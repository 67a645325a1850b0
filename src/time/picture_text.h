// A time written and read by a picture. docs/formats.md lists the letters.
#pragma once

#include "platform/nls/locale.h"
#include "time/date_fields.h"

namespace vemo {

/// A picture with all that it needs of a locale.
struct TimePicture {
    /// A text that is empty or "locale" is the locale's own, and an unknown locale is the product's.
    TimePicture(StringView picture, LCID locale, StringView am, StringView pm);
    /// One of the pictures of the product's locale.
    explicit TimePicture(LocaleTimeStringFormat format);

    /// `weekday` counts from 1, Sunday.
    String Write(const _WKSDateTime& time, int weekday) const;
    LooseFields Read(StringView text) const;

    const Locale& locale;
    String letters;
    StringView am;
    StringView pm;
};

}  // namespace vemo
