/*
 * Holds the process-wide choice of locales in atomics, where a null pointer means that the user's
 * locale is asked for at each call.
 */
#include "platform/nls/product_locale.h"

namespace vemo::VEMOLocale {
namespace {

constinit std::atomic<const Locale*> product{};
constinit std::atomic<const Locale*> userInterface{};
constinit std::atomic<bool> coordinatesRightToLeft{};
constinit std::atomic<char16_t> decimalPoint{u'.'};

const Locale& OrUser(const Locale* locale) { return locale ? *locale : Locale::User(); }

}  // namespace

const Locale& Product() { return OrUser(product); }

const Locale& UserInterface() { return OrUser(userInterface); }

bool IsCoordinateRightToLeft() noexcept { return coordinatesRightToLeft; }

char16_t RuntimeDecimalPoint() noexcept { return decimalPoint; }

// This takes a copy of the sign, so a product locale that is overridden later needs another call.
void SetLocale() { decimalPoint = Product().Numbers().decimal.front(); }

void Override(const Overrides& overrides) noexcept {
    // Only the pointers are kept, so the locales must outlive their use here. The stores are
    // separate: a reader on another thread may see some of them before the rest.
    product = overrides.product;
    userInterface = overrides.userInterface;
    coordinatesRightToLeft = overrides.coordinatesRightToLeft;
    decimalPoint = u'.';
}

}  // namespace vemo::VEMOLocale
