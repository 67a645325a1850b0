/*
 * Passes questions about languages, countries and reading direction on to VEMOLocale and hands the
 * answers out through COM. The class keeps no fields of its own, so a getter reports what
 * VEMOLocale says at that moment. Failures inside come back as result codes.
 */
#pragma once

#include "module/component.h"
#include "platform/nls/product_locale.h"
#include "vemo/classes.h"
#include "vemo/formats.h"

namespace vemo {

/// Shows hosts the product's locales.
class TalvikLocale final : public Component<TalvikLocale, ITalvikLocale> {
public:
    static constexpr ClassInfo kClass{CLSID_TalvikLocale, u"TalvikLocale"};

    // The getters name the question without calling it, so that Ask can call it inside its own try
    // block.
    HRESULT get_LangID(LONG* id) noexcept override { return Ask(VEMOLocale::GetLangID, id); }
    HRESULT get_CountryID(LONG* id) noexcept override { return Ask(VEMOLocale::GetCountryID, id); }
    HRESULT get_Locale(LONG* id) noexcept override { return Ask(VEMOLocale::GetLocale, id); }
    HRESULT get_UILangID(LONG* id) noexcept override { return Ask(VEMOLocale::GetUILangID, id); }
    HRESULT get_UICountryID(LONG* id) noexcept override { return Ask(VEMOLocale::GetUICountryID, id); }
    HRESULT get_UILocale(LONG* id) noexcept override { return Ask(VEMOLocale::GetUILocale, id); }
    HRESULT get_IsRightToLeft(VARIANT_BOOL* flag) noexcept override { return Ask(VEMOLocale::IsRightToLeft, flag); }
    HRESULT get_IsRightToLeftUI(VARIANT_BOOL* flag) noexcept override { return Ask(VEMOLocale::IsRightToLeftUI, flag); }
    HRESULT get_IsTableRightToLeft(VARIANT_BOOL* flag) noexcept override {
        return Ask(VEMOLocale::IsTableRightToLeft, flag);
    }

    HRESULT SetLocale() noexcept override try {
        // S_OK is reached only when this returns normally; an exception goes to the handler below.
        VEMOLocale::SetLocale();
        return S_OK;
    }
    CATCH_RETURN

    // Threads have no locale of their own: each already works in the product's.
    HRESULT SetThreadLocale() noexcept override { return S_OK; }
    // Succeeds without doing anything, for the same reason as SetThreadLocale.
    HRESULT SetThreadUILocale() noexcept override { return S_OK; }

private:
    /// The first use of a locale allocates.
    template <class Answer, class Out>
    static HRESULT Ask(Answer (*question)(), Out* out) noexcept try {
        // The question runs before CopyOut sees `out`, so it is asked even when the caller passed
        // null.
        return CopyOut(question(), out);
    }
    // The methods are noexcept, so an exception that got past this point would end the process.
    CATCH_RETURN
};

}  // namespace vemo
