#include <numeric>

#include "classify/breaks.h"

namespace vemo {

Breaks QuantileBreaks(Histogram histogram, std::size_t classes) {
    LONGLONG left =
        std::reduce(histogram.frequencies.begin(), histogram.frequencies.end(), LONGLONG{0}, std::plus<LONGLONG>());
    // A class of the first value alone repeats it as a break, and values of no frequency after the last class stay
    // above the last break: stored legends hold exactly these breaks.
    Breaks breaks{histogram.values.front()};
    for (std::size_t next = 0; classes > 0 && left > 0; --classes) {
        const double target = static_cast<double>(left) / static_cast<double>(classes);
        LONGLONG weight = 0;
        for (; next < histogram.Size() && static_cast<double>(weight) < target; ++next) {
            // A value that fills a class by itself starts one of its own.
            if (weight != 0 && histogram.frequencies[next] >= target) break;
            weight += histogram.frequencies[next];
        }
        breaks.push_back(histogram.values[next - 1]);
        left -= weight;
    }
    return breaks;
}

}  // namespace vemo
