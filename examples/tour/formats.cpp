/*
 * Turns plain numbers into text as a longitude, a bearing and a map scale.
 */
#include "vemo/formats.h"

#include "tour.h"

namespace tour {
namespace {

template <class I>
void ShowValue(std::string_view label, const ComPtr<I>& format, double value) {
    BString text;
    Check(Query<INumberFormat>(format)->ValueToString(value, text.put()));
    Show(label, text.view());
}

void ShowFormats() {
    ShowValue("a longitude", Create<ILatLonFormat>(CLSID_LatLonFormat), -73.9857);

    const auto bearings = Create<IDirectionFormat>(CLSID_DirectionFormat);
    Check(bearings->put_DisplayFormat(vemoDisplayQuadrantBearing));
    // This is about 143.2 degrees, more than a right angle from north, so a quadrant bearing
    // counts from south instead, about 36.8 degrees.
    ShowValue("2.5 radians from north", bearings, 2.5);

    const auto scales = Create<IScaleFormat>(CLSID_ScaleFormat);
    double scale = 0;
    // One kilometre is 100,000 cm, and 100,000 / 4 makes this a scale of one to 25,000.
    Check(scales->StringToScale(u"4 cm = 1 km"_bstr, &scale));
    BString text;
    Check(scales->ScaleToString(scale, text.put()));
    Show("the scale of 4 cm = 1 km", text.view());
}

const Chapter kChapter{11, "Number formats", ShowFormats};

}  // namespace
}  // namespace tour
