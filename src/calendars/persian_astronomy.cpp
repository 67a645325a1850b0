/*
 * Finds the day of a Persian new year by computing where the sun stands. The search estimates the
 * moment of the last March equinox from the sun's mean speed, then tries the days around it until
 * the sun's longitude at local apparent noon has just passed 0. Each longitude needs the time in
 * centuries from 2000, which in turn needs the correction from universal to dynamical time.
 * Moments and corrections are in days, and nothing is stored between calls.
 */
#include "calendars/persian_astronomy.h"

#include <cmath>
#include <numbers>
#include <span>

#include "calendars/ticks.h"

namespace vemo::DateTimeSupport {
namespace {

// A day late for our day numbers, which count from 0; the search's "day - 1" makes up for it. Changing either alone
// shifts new years, and with them the Persian dates that hosts stored.
constexpr double kNoonOf2000 = 730'120.5;
// A Julian century, 100 years of 365.25 days. The rates per century in the tables below are for
// this unit.
constexpr double kDaysPerCentury = 36'525;
constexpr double kSecondsPerDay = 86'400;
// About 1.0146 days, the time the sun takes for one degree on average.
constexpr double kDaysPerDegree = kMeanTropicalYear / 360;
// About 0.1458 days, so noon at this meridian comes 3.5 hours before noon in universal time.
constexpr double kMeridianInDays = 52.5 / 360;

// Polynomials, the constant term first. Angles are in degrees throughout.
constexpr double kEphemeris1900[] = {-0.00002, 0.000297, 0.025184, -0.181133, 0.553040, -0.861938, 0.677066, -0.212591};
constexpr double kEphemeris1800[] = {-0.000009, 0.003844,  0.083563,  0.865736,  4.867575, 15.845535,
                                     31.332267, 38.291999, 28.316289, 11.636204, 2.043794};
// This polynomial and the next take years, from 1700 and from 1600, and give seconds. The two
// above take centuries from 1900 and give days, so only these results are divided by
// kSecondsPerDay.
constexpr double kEphemeris1700[] = {8.118780842, -0.005092142, 0.003336121, -0.0000266484};
constexpr double kEphemeris1620[] = {196.58333, -4.0675, 0.0219167};
constexpr double kMeanLongitude[] = {280.46645, 36000.76983, 0.0003032};
constexpr double kMeanAnomaly[] = {357.52910, 35999.05030, -0.0001559, -0.00000048};
constexpr double kEccentricity[] = {0.016708617, -0.000042037, -0.0000001236};
constexpr double kObliquity[] = {23.43929111111111, -0.013004166666666667, -1.638888888888889e-7, 5.03611111111111e-7};
constexpr double kNutationA[] = {124.90, -1934.134, 0.002063};
constexpr double kNutationB[] = {201.11, 72001.5377, 0.00057};

// One sine wave in the sun's longitude, with phase and rate in degrees. The amplitude counts units
// of 0.0000001 radian, which SolarLongitude converts to degrees for the whole sum at once.
struct PeriodicTerm {
    double amplitude;
    double phase;
    double ratePerCentury;
};

constexpr PeriodicTerm kLongitudeTerms[] = {
    {403406, 270.54861, 0.9287892},
    {195207, 340.19128, 35999.1376958},
    {119433, 63.91854, 35999.4089666},
    {112392, 331.26220, 35998.7287385},
    {3891, 317.843, 71998.20261},
    {2819, 86.631, 71998.4403},
    {1721, 240.052, 36000.35726},
    {660, 310.26, 71997.4812},
    {350, 247.23, 32964.4678},
    {334, 260.87, -19.4410},
    {314, 297.82, 445267.1117},
    {268, 343.14, 45036.8840},
    {242, 166.79, 3.1008},
    {234, 81.53, 22518.4434},
    {158, 3.50, -19.9739},
    {132, 132.75, 65928.9345},
    {129, 182.95, 9038.0293},
    {114, 162.03, 3034.7684},
    {99, 29.8, 33718.148},
    {93, 266.4, 3034.448},
    {86, 249.2, -2280.773},
    {78, 157.6, 29929.992},
    {72, 257.8, 31556.493},
    {68, 185.1, 149.588},
    {64, 69.9, 9037.750},
    {46, 8.0, 107997.405},
    {38, 197.1, -4444.176},
    {37, 250.4, 151.771},
    {32, 65.3, 67555.316},
    {29, 162.7, 31556.080},
    {28, 341.5, -4561.540},
    {27, 291.6, 107996.706},
    {27, 98.5, 1221.655},
    {25, 146.7, 62894.167},
    {24, 110.0, 31437.369},
    {21, 5.2, 14578.298},
    {21, 342.6, -31931.757},
    {20, 230.9, 34777.243},
    {18, 256.1, 1221.999},
    {17, 45.3, 62894.511},
    {14, 242.9, -4442.039},
    {13, 115.2, 107997.909},
    {13, 151.8, 119.066},
    {13, 285.3, 16859.071},
    {12, 53.3, -4.578},
    {10, 126.6, 26895.292},
    {10, 205.7, -39.127},
    {10, 85.9, 12297.536},
    {10, 146.1, 90073.778},
};

double Radians(double degrees) noexcept { return degrees * std::numbers::pi / 180; }
double Sin(double degrees) noexcept { return std::sin(Radians(degrees)); }
double Cos(double degrees) noexcept { return std::cos(Radians(degrees)); }

/// Into the range from -180 to 180.
double Normalized(double degrees) noexcept { return degrees - 360 * std::floor((degrees + 180) / 360); }

double EvalPolynomial(std::span<const double> coefficients, double x) noexcept {
    double sum = 0;
    double power = 1;
    for (const double coefficient : coefficients) {
        sum += coefficient * power;
        power *= x;
    }
    return sum;
}

/// Dynamical time less universal time, in days.
double EphemerisCorrection(int year) noexcept {
    // One parabola serves both ends. For 2020 the count is 76,701.5 days, which gives about 143.3
    // - 15 = 128.3 seconds.
    if (year >= 2020 || year < 1620) {
        const double days = static_cast<double>(GregorianDayNumber(year, 1, 1) - GregorianDayNumber(1810, 1, 1)) + 0.5;
        return (days * days / 41'048'480 - 15) / kSecondsPerDay;
    }
    // In seconds, so 2000 gives 67. From here on each test relies on those before it to have taken
    // the later years.
    if (year >= 1988) return (year - 1933) / kSecondsPerDay;
    // Measured to the middle of the year, and negative for the years before 1900.
    const auto days = static_cast<double>(GregorianDayNumber(year, 7, 1) - GregorianDayNumber(1900, 1, 1));
    if (year >= 1900) return EvalPolynomial(kEphemeris1900, days / kDaysPerCentury);
    if (year >= 1800) return EvalPolynomial(kEphemeris1800, days / kDaysPerCentury);
    if (year >= 1700) return EvalPolynomial(kEphemeris1700, year - 1700) / kSecondsPerDay;
    return EvalPolynomial(kEphemeris1620, year - 1600) / kSecondsPerDay;
}

/// Centuries of dynamical time since the start of 2000.
double JulianCenturies(double moment) noexcept {
    // The year only selects the correction. Clamping makes sure that GetDateParts gets a day
    // within the range of ticks.
    const int year = GetDateParts(ClampedTicks(static_cast<LONGLONG>(std::floor(moment)), 0).Ticks).year;
    return (moment + EphemerisCorrection(year) - kNoonOf2000) / kDaysPerCentury;
}

/// Apparent less mean solar time, in days.
double EquationOfTime(double moment) noexcept {
    const double centuries = JulianCenturies(moment);
    const double longitude = EvalPolynomial(kMeanLongitude, centuries);
    const double anomaly = EvalPolynomial(kMeanAnomaly, centuries);
    const double e = EvalPolynomial(kEccentricity, centuries);
    // The square of the tangent of half the obliquity: the part of the equation that comes from
    // the tilt of the earth's axis. The terms with e come from the shape of its orbit.
    const double tangent = std::tan(Radians(EvalPolynomial(kObliquity, centuries) / 2));
    const double y = tangent * tangent;
    const double angle = y * Sin(2 * longitude) - 2 * e * Sin(anomaly) + 4 * e * y * Sin(anomaly) * Cos(2 * longitude) -
                         0.5 * y * y * Sin(4 * longitude) - 1.25 * e * e * Sin(2 * anomaly);
    // The angle is in radians, and a full turn is one day: 0.07 gives about 0.011 days, or 16
    // minutes.
    return std::clamp(angle / (2 * std::numbers::pi), -0.5, 0.5);
}

// The universal time of apparent noon at 52.5° east. Mean noon there is day + 0.5 - 0.1458, and
// the equation of time, evaluated at that same moment, moves it to when the sun really crosses the
// meridian.
double PersianMidday(LONGLONG dayNumber) noexcept {
    const double noon = static_cast<double>(dayNumber) + 0.5;
    return noon - EquationOfTime(noon - kMeridianInDays) - kMeridianInDays;
}

/// The apparent longitude, from -180 to 180.
double SolarLongitude(double moment) noexcept {
    const double centuries = JulianCenturies(moment);
    double terms = 0;
    for (const PeriodicTerm& term : kLongitudeTerms)
        terms += term.amplitude * Sin(term.phase + term.ratePerCentury * centuries);
    const double longitude = 282.7771834 + 36000.76953744 * centuries + 0.000005729577951308232 * terms;
    const double aberration = 0.0000974 * Cos(177.63 + 35999.01848 * centuries) - 0.005575;
    const double nutation =
        -0.004778 * Sin(EvalPolynomial(kNutationA, centuries)) - 0.0003667 * Sin(EvalPolynomial(kNutationB, centuries));
    return Normalized(longitude + aberration + nutation);
}

// Goes back at mean speed, then corrects once, because the sun's real speed varies over the year.
// A longitude of -90 counts as 270 and goes back about 273.9 days; if the sun stands at 1.5 there,
// the estimate moves back another 1.5 days. The second step needs the signed longitude, so that
// -0.5 moves it forward by half a day and not back by a year.
double EstimateEquinoxBefore(double moment) noexcept {
    const double longitude = SolarLongitude(moment);
    const double atMeanSpeed = moment - kDaysPerDegree * (longitude < 0 ? longitude + 360 : longitude);
    return std::min(moment, atMeanSpeed - kDaysPerDegree * SolarLongitude(atMeanSpeed));
}

// The sun moves about one degree a day, so the first noon after the equinox falls well within 0 to
// 2. Without the upper bound the test would hold for half the year.
bool IsJustAfterEquinox(LONGLONG dayNumber) noexcept {
    const double longitude = SolarLongitude(PersianMidday(dayNumber));
    return longitude >= 0 && longitude <= 2;
}

}  // namespace

LONGLONG PersianNewYearOnOrBefore(LONGLONG dayNumber) noexcept {
    const auto estimate = static_cast<LONGLONG>(std::floor(EstimateEquinoxBefore(PersianMidday(dayNumber))));
    // Starts a day before the estimate, so that an estimate slightly too late still finds the
    // first matching day. At most three days are tested; if none matches, the loop ends on
    // estimate + 2.
    LONGLONG day = estimate - 1;
    while (day != estimate + 2 && !IsJustAfterEquinox(day)) ++day;
    return day - 1;  // The method's constants count days from 1.
}

}  // namespace vemo::DateTimeSupport
