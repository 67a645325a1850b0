/*
 * Checks the breaks that the natural breaks method returns against a plain search that takes each
 * sum afresh from the entries. Breaks() lays out classes of about equal size, Reassign() hands
 * entries to nearer means and Sweep() shifts single borders. All of them work on `last`, so that
 * order has to be kept. The test compares both results exactly over 600 generated rounds.
 */
#include <numeric>
#include <random>

#include "classification.h"

namespace vemo::test {
namespace {

/// The search done the slow way, every sum taken afresh. `last[j]` is the last entry before class j.
struct PlainSearch {
    const Values& x;
    const Frequencies& f;
    int k;
    // Class j covers last[j] + 1 to last[j + 1]; last[0] stays -1 and last[k] the final index. No
    // step may empty a class, or Mean() would divide by zero.
    std::vector<int> last{};

    double Mean(int j) const {
        double sum = 0;
        LONGLONG weight = 0;
        for (int i = last[j] + 1; i <= last[j + 1]; ++i) sum += f[i] * x[i], weight += f[i];
        return sum / static_cast<double>(weight);
    }

    double Squares(int from, int to) const {
        double total = 0;
        for (int j = from; j < to; ++j) {
            const double mean = Mean(j);
            double squares = 0;
            for (int i = last[j] + 1; i <= last[j + 1]; ++i) squares += f[i] * ((x[i] - mean) * (x[i] - mean));
            total += squares;
        }
        return total;
    }

    // The means are taken once, before the borders move. With 1, 2, 3, 4, 5, 20 of equal weight in
    // two classes, the means 2 and 9.67 draw 4 and 5 into the first class, and the squares fall
    // from 162.67 to 10. Only a strict fall repeats the step, which ends the recursion.
    void Reassign() {
        const auto saved = last;
        const double before = Squares(0, k);
        Values means;
        for (int j = 0; j < k; ++j) means.push_back(Mean(j));
        for (int j = 0; j < k; ++j) {
            for (int i = last[j] + 1; i <= last[j + 1]; ++i) {
                const auto prefers = [&](int other) {
                    return std::abs(x[i] - means[j]) > std::abs(x[i] - means[other]);
                };
                if (j >= 1 && i != last[j + 1] && prefers(j - 1)) {
                    last[j] = i;
                } else if (j < k - 1 && last[j] != i - 1 && prefers(j + 1)) {
                    last[j + 1] = i - 1;
                }
            }
        }
        const double after = Squares(0, k);
        if (after > before) last = saved;
        if (after < before) Reassign();
    }

    // `by` is 1 or -1. The first check refuses to take the only entry of the class that would
    // shrink. A tie is undone, so the loops in Sweep() end.
    bool TryMove(int j, int by) {
        if (last[j] + by == last[j + by]) return false;
        const double before = Squares(j - 1, j + 1);
        last[j] += by;
        if (before > Squares(j - 1, j + 1)) return true;
        last[j] -= by;
        return false;
    }

    bool Sweep() {
        bool moved = false;
        for (int j = 1; j < k; ++j)
            while (TryMove(j, 1)) moved = true;
        for (int j = k - 1; j >= 1; --j)
            while (TryMove(j, -1)) moved = true;
        return moved;
    }

    Values Breaks() {
        // Multiplying before dividing spreads the remainder: 12 entries in 5 classes give -1, 1,
        // 3, 6, 8, 11.
        for (int j = 0; j <= k; ++j) last.push_back(j * static_cast<int>(x.size()) / k - 1);
        Reassign();
        if (Sweep()) Sweep(), Reassign();
        Values breaks{x.front()};
        for (int j = 1; j <= k; ++j) breaks.push_back(x[last[j]]);
        return breaks;
    }
};

TEST(NaturalBreaks, ShortcutsChangeNoBreak) {
    std::mt19937 random(7);
    const auto skewed = [&](int) { return std::lognormal_distribution(0.0, 1.5)(random); };
    const std::function<double(int)> shapes[] = {
        skewed,
        [&](int i) { return -skewed(i); },
        [&](int i) { return 1e15 + std::round(10 * skewed(i)); },  // Differences near the rounding of the sums.
        [](int i) { return i * 0.1; },                             // Ties, but for rounding.
        [&](int) { return static_cast<double>(random() % 12); },
    };
    const auto method = Create<IClassify>(CLSID_NaturalBreaks);
    for (int round = 0; round < 600; ++round) {
        // There are at least 12 values for at most 12 classes, so every class starts with an
        // entry.
        Values values(12 + random() % (round < 20 ? 3000 : 150));
        Frequencies frequencies(values.size());
        for (int i = 0; i < std::ssize(values); ++i) {
            values[i] = shapes[round % std::size(shapes)](i);
            frequencies[i] = round % 2 ? 1 : 1 + random() % 1000;
        }
        if (round % 7 != 0) std::ranges::sort(values);
        const int classes = 1 + random() % 12;
        ASSERT_EQ(Classify(method, values, classes, frequencies),
                  Made(PlainSearch{values, frequencies, classes}.Breaks()))
            << round;
    }
}

}  // namespace
}  // namespace vemo::test
