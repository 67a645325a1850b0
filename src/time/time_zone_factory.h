/*
 * Declares the object through which callers get zones, time references and locales, turn Windows
 * ids into IANA ids and back, and walk the known ids. Results go out through pointer parameters,
 * and the HRESULT tells how the call went. Private helpers resolve an id first, with "system"
 * standing for the machine's own zone. The sorted lists kept beside the catalogue hold views and
 * pointers rather than copies, so they must not outlive what they point into.
 */
#pragma once

#include "module/component.h"
#include "platform/nls/installed_locales.h"
#include "time/zone_catalog.h"
#include "vemo/time.h"

namespace vemo {

/// The catalogue of zones and locales. Each thread has its own; what never changes is shared by the process.
class TimeZoneFactory final : public Component<TimeZoneFactory, ITimeZoneFactory3> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeZoneFactory, u"TimeZoneFactory"};

    TimeZoneFactory();

    HRESULT CreateTimeZoneInfo(BSTR windowsId, ITimeZoneInfo** zone) noexcept override;
    HRESULT CreateTimeReference(BSTR windowsId, ITimeReference** reference) noexcept override;
    HRESULT ConvertIanaIDToWindowsID(BSTR ianaId, BSTR* windowsId) noexcept override;
    HRESULT QueryIanaIDs(BSTR windowsId, SAFEARRAY** ianaIds) noexcept override;
    HRESULT QueryLocalTimeZoneID(BSTR* windowsId) noexcept override;
    HRESULT QueryFirstTimeZoneID(BSTR* windowsId) noexcept override;
    // The caller hands back the id it got last, so a walk needs no cursor in the object and
    // several walks can run side by side.
    HRESULT QueryNextTimeZoneID(BSTR windowsId, BSTR* next) noexcept override;
    HRESULT QueryFirstLocaleID(LCID* locale) noexcept override;
    HRESULT QueryNextLocaleID(LCID locale, LCID* next) noexcept override;
    HRESULT CreateLocaleInfo(LCID locale, ILocaleInfo** info) noexcept override;
    HRESULT TimeZoneIDExists(BSTR windowsId, VARIANT_BOOL* exists) noexcept override;
    HRESULT IsLocaleInstalled(LCID locale, VARIANT_BOOL* installed) noexcept override;
    HRESULT CreateLocalTimeReference(VARIANT_BOOL exact, ITimeReference** reference) noexcept override;
    HRESULT Reload(BSTR path) noexcept override;
    HRESULT ExportTimeZones(BSTR path) noexcept override;
    HRESULT CreateTimeReferenceFromIanaID(BSTR id, ITimeReference** reference) noexcept override;
    HRESULT QueryDefaultIanaID(BSTR* ianaId) noexcept override;
    HRESULT QueryIanaDisplayName(BSTR id, BSTR* name, BSTR* longName) noexcept override;
    HRESULT QueryTimeZoneOffsets(BSTR id, LONG* rawOffset, LONG* daylightSaving) noexcept override;
    HRESULT QueryFirstIanaID(BSTR* ianaId) noexcept override;
    HRESULT QueryNextIanaID(BSTR ianaId, BSTR* next) noexcept override;
    HRESULT ConvertWindowsIDToIanaID(BSTR windowsId, VARIANT_BOOL daylight, BSTR* ianaId) noexcept override;
    HRESULT UpdateTimeReferenceIanaID(ITimeReference* reference) noexcept override;

private:
    /// The id itself, or for "system" the machine's.
    StringView ResolveWindowsId(BSTR id);
    // Returns a string of its own, where ResolveWindowsId returns a view that must not outlive the
    // text behind it.
    String ResolveIanaId(BSTR id);

    /// Null for an unknown id. The zone of "system" keeps that as its id.
    ComPtr<ITimeZoneInfo> MakeZone(StringView windowsId, bool isSystem);
    // Names the isSystem argument at calls that ask for a zone by its own id.
    static constexpr bool kNamedZone = false;

    ZoneCatalog& Catalog();
    const std::vector<StringView>& IanaOrder();
    /// By their English names.
    const std::vector<const InstalledLocale*>& Locales();
    // The pointer is borrowed: callers must not free it.
    const InstalledLocale* FindLocale(LCID id);

    WORD m_language;
    String m_overridePath;
    // Optional, so the factory can exist without a catalogue. Replacing it ends the life of
    // whatever it owned, and with it of views into that.
    std::optional<ZoneCatalog> m_catalog;
    std::vector<StringView> m_ianaOrder;
    std::vector<const InstalledLocale*> m_locales;
};

}  // namespace vemo
