#include "collections/vector/value_sort.h"

#include <boost/sort/pdqsort/pdqsort.hpp>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <thread>

namespace vemo {

using namespace ZELB;

namespace {

constexpr std::size_t kLongestSequential = 4000;

bool IsNaN(const Value& value) noexcept {
    return (value.Kind() == KindDouble && std::isnan(value.As<double>())) ||
           (value.Kind() == KindFloat && std::isnan(value.As<float>()));
}

struct Precedes {
    bool operator()(const Value& a, const Value& b) const noexcept {
        if (a.IsText() && b.IsText()) return a.Text() < b.Text();
        return a < b || (a.Kind() == b.Kind() && IsNaN(b) && !IsNaN(a));
    }
};

/// Parts the range at its median and gives each half its share of the threads. Only starting a thread can fail, which
/// is why this is not Boost's parallel sort: that one never returns when a worker runs out of memory.
template <class T, class Less>
void SortOnThreads(std::span<T> range, Less less, unsigned threads = std::thread::hardware_concurrency()) noexcept {
    if (threads < 2 || range.size() <= kLongestSequential)
        return boost::sort::pdqsort(range.begin(), range.end(), less);
    const auto middle = range.begin() + std::ssize(range) / 2;
    std::nth_element(range.begin(), middle, range.end(), less);
    const auto sortLowerHalf = [=] { SortOnThreads<T>({range.begin(), middle}, less, threads / 2); };
    std::jthread worker;
    try {
        worker = std::jthread(sortLowerHalf);
    } catch (const std::exception&) {
        sortLowerHalf();
    }
    SortOnThreads<T>({middle, range.end()}, less, threads - threads / 2);
}

bool IsNumberOf(ValueKind kind, const Value& value) noexcept { return value.Kind() == kind && !IsNaN(value); }

bool AreNumbersOf(ValueKind kind, std::span<const Value> values) noexcept {
    return std::ranges::all_of(values, [kind](const Value& value) { return IsNumberOf(kind, value); });
}

/// Picks the smallest of several sorted runs in about log2(runs) comparisons: each inner node of a complete binary
/// tree keeps the run that lost there, and only the path of the last winner is played again.
template <class Number>
class Tournament {
public:
    struct Run {
        const Number* next;
        const Number* end;
    };

    /// `runs` has a power of two of entries; `losers` as many.
    Tournament(std::span<Run> runs, std::span<unsigned> losers) noexcept : m_runs(runs), m_losers(losers) {
        m_losers[0] = Play(1);
    }

    Number Take() noexcept {
        unsigned winner = m_losers[0];
        const Number number = *m_runs[winner].next++;
        for (std::size_t node = (winner + m_runs.size()) / 2; node > 0; node /= 2) {
            if (Beats(m_losers[node], winner)) std::swap(m_losers[node], winner);
        }
        m_losers[0] = winner;
        return number;
    }

private:
    bool Beats(unsigned a, unsigned b) const noexcept {
        const Run& first = m_runs[a];
        const Run& second = m_runs[b];
        return first.next != first.end && (second.next == second.end || *first.next < *second.next);
    }

    unsigned Play(std::size_t node) noexcept {
        if (node >= m_runs.size()) return static_cast<unsigned>(node - m_runs.size());
        const unsigned left = Play(2 * node);
        const unsigned right = Play(2 * node + 1);
        const bool leftWins = Beats(left, right);
        m_losers[node] = leftWins ? right : left;
        return leftWins ? left : right;
    }

    std::span<Run> m_runs;
    std::span<unsigned> m_losers;
};

/// Sorts numbers of one kind on several threads, with no allocation on any of them. Each thread takes a run of the
/// values as numbers and sorts it, then writes its share of the ranks back by merging all the runs. Tasks are claimed
/// from a counter, so the work gets done by as many threads as could be started, the caller's included.
template <class Number>
class RunSort {
public:
    RunSort(std::vector<Value>& values, unsigned runs)
        : m_values(values),
          m_kind(values[0].Kind()),
          m_runCount(runs),
          m_leaves(std::bit_ceil(runs)),
          m_numbers(std::make_unique_for_overwrite<Number[]>(values.size())),
          m_splits(2 * std::size_t{runs} * runs),
          m_cursors(std::size_t{runs} * m_leaves),
          m_losers(std::size_t{runs} * m_leaves) {}

    /// False when a value is not a number of the first one's kind; the values are then as they were.
    bool Sort() noexcept {
        {
            std::vector<std::jthread> helpers;
            try {
                helpers.reserve(m_runCount - 1);
                while (helpers.size() + 1 < m_runCount) helpers.emplace_back([this] { Work(); });
            } catch (const std::exception&) {
                // The threads that did start and this one share the tasks.
            }
            Work();
        }
        return !m_refused;
    }

private:
    std::size_t Start(std::size_t run) const noexcept { return m_values.size() * run / m_runCount; }
    std::span<const Number> RunOf(std::size_t run) const noexcept {
        return {m_numbers.get() + Start(run), m_numbers.get() + Start(run + 1)};
    }

    void Work() noexcept {
        for (unsigned run; (run = m_nextRun++) < m_runCount;) {
            SortRun(run);
            if (++m_runsSorted == m_runCount) m_runsSorted.notify_all();
        }
        for (unsigned sorted; (sorted = m_runsSorted.load()) < m_runCount;) m_runsSorted.wait(sorted);
        if (m_refused) return;
        for (unsigned share; (share = m_nextShare++) < m_runCount;) Merge(share);
    }

    void SortRun(unsigned run) noexcept {
        for (std::size_t i = Start(run); i < Start(run + 1); ++i) {
            if (!IsNumberOf(m_kind, m_values[i])) {
                m_refused = true;
                return;
            }
            m_numbers[i] = m_values[i].As<Number>();
        }
        if (!m_refused) boost::sort::pdqsort(m_numbers.get() + Start(run), m_numbers.get() + Start(run + 1));
    }

    /// How many numbers below `rank` (counted from 0 in the sorted whole) come from each run.
    void Split(std::size_t rank, std::span<std::size_t> taken) const noexcept {
        if (rank == m_values.size()) {
            for (std::size_t run = 0; run < m_runCount; ++run) taken[run] = RunOf(run).size();
            return;
        }
        // The number at `rank` is the greatest whose count of smaller ones is at most `rank`.
        const auto smaller = [this](Number number) {
            std::size_t count = 0;
            for (std::size_t run = 0; run < m_runCount; ++run)
                count += std::ranges::lower_bound(RunOf(run), number) - RunOf(run).begin();
            return count;
        };
        bool found = false;
        Number atRank{};
        for (std::size_t run = 0; run < m_runCount; ++run) {
            auto numbers = RunOf(run);
            if (found) numbers = numbers.subspan(std::ranges::upper_bound(numbers, atRank) - numbers.begin());
            // The first one whose count is too high; the one before it is this run's candidate.
            const auto over = std::ranges::partition_point(numbers, [&](Number n) { return smaller(n) <= rank; });
            if (over == numbers.begin()) continue;
            atRank = *(over - 1);
            found = true;
        }
        std::size_t left = rank;
        for (std::size_t run = 0; run < m_runCount; ++run) {
            const auto [low, high] = std::ranges::equal_range(RunOf(run), atRank);
            taken[run] = low - RunOf(run).begin();
            left -= taken[run];
        }
        // Equal numbers at the edge come from the first runs first, so that the shares never overlap.
        for (std::size_t run = 0; run < m_runCount; ++run) {
            const auto [low, high] = std::ranges::equal_range(RunOf(run), atRank);
            const std::size_t more = std::min<std::size_t>(left, high - low);
            taken[run] += more;
            left -= more;
        }
    }

    void Merge(unsigned share) noexcept {
        const std::span<std::size_t> from =
            std::span(m_splits).subspan(2 * std::size_t{share} * m_runCount, m_runCount);
        const std::span<std::size_t> to =
            std::span(m_splits).subspan((2 * std::size_t{share} + 1) * m_runCount, m_runCount);
        Split(Start(share), from);
        Split(Start(share + 1), to);
        const auto cursors = std::span(m_cursors).subspan(std::size_t{share} * m_leaves, m_leaves);
        for (std::size_t run = 0; run < m_leaves; ++run) {
            const Number* first = run < m_runCount ? RunOf(run).data() : nullptr;
            cursors[run] = run < m_runCount ? typename Tournament<Number>::Run{first + from[run], first + to[run]}
                                            : typename Tournament<Number>::Run{nullptr, nullptr};
        }
        Tournament<Number> tournament(cursors, std::span(m_losers).subspan(std::size_t{share} * m_leaves, m_leaves));
        for (std::size_t i = Start(share); i < Start(share + 1); ++i) m_values[i] = Value(m_kind, tournament.Take());
    }

    std::vector<Value>& m_values;
    const ValueKind m_kind;
    const unsigned m_runCount;
    const unsigned m_leaves;
    std::unique_ptr<Number[]> m_numbers;  ///< Every one is written before it is read.
    std::vector<std::size_t> m_splits;
    std::vector<typename Tournament<Number>::Run> m_cursors;
    std::vector<unsigned> m_losers;
    std::atomic<unsigned> m_nextRun = 0;
    std::atomic<unsigned> m_runsSorted = 0;
    std::atomic<unsigned> m_nextShare = 0;
    std::atomic<bool> m_refused = false;
};

/// Numbers of one kind sort faster on their own: they take half the room and compare without a branch. False when
/// the values are not all numbers of the first one's kind; they are then as they were.
template <class Number>
bool SortNumbers(std::vector<Value>& values) {
    const ValueKind kind = values[0].Kind();
    const auto runs = static_cast<unsigned>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), values.size() / kLongestSequential));
    if (runs < 2) {
        if (!AreNumbersOf(kind, values)) return false;
        std::vector<Number> numbers(values.size());
        std::ranges::transform(values, numbers.begin(), [](const Value& value) { return value.As<Number>(); });
        boost::sort::pdqsort(numbers.begin(), numbers.end());
        std::ranges::transform(numbers, values.begin(), [kind](Number number) { return Value(kind, number); });
        return true;
    }
    std::optional<RunSort<Number>> sort;
    try {
        sort.emplace(values, runs);
    } catch (const std::bad_alloc&) {
        // Values of mixed kinds do not need the room.
        if (!AreNumbersOf(kind, values)) return false;
        throw;
    }
    return sort->Sort();
}

}  // namespace

void SortValues(std::vector<Value>& values) {
    if (values.size() < 2) return;
    const ValueKind kind = values[0].Kind();
    if (kind == KindDouble && SortNumbers<double>(values)) return;
    if (kind == KindInt32 && SortNumbers<LONG>(values)) return;
    if ((kind == KindInt64 || kind == KindDate) && SortNumbers<LONGLONG>(values)) return;
    SortOnThreads<Value>(values, Precedes());
}

}  // namespace vemo
