#include "collections/vector/value_sort.h"

#include <boost/sort/pdqsort/pdqsort.hpp>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <thread>

namespace vemo {

using namespace ZELB;

namespace {

constexpr std::size_t kLongestSequential = 4000;
constexpr std::size_t kCacheLine = 64;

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

__extension__ using Wide = __int128;

/// A number as the merge compares it: in the same order, equal where the numbers are equal (-0 and 0 too), and with
/// room above every number for a run that has none left. A double's key is its bits, turned so that they compare as
/// integers; NaNs never get this far.
template <class Number>
struct MergeKey;

template <>
struct MergeKey<double> {
    using Key = std::uint64_t;
    static constexpr Key kNoneLeft = UINT64_MAX;  // Above +infinity's key, 0xFFF0...
    static Key Of(double number) noexcept {
        // Zeros are told by a comparison, as the sort's own comparisons tell them: -0 is 0, and so is a subnormal on a
        // thread that reads subnormals as zeros. An addition would not do: where its results are flushed to zero, a
        // subnormal would get the key of a zero that it still compares above.
        const auto bits = number == 0.0 ? std::uint64_t{0} : std::bit_cast<std::uint64_t>(number);
        return bits ^ (static_cast<std::uint64_t>(static_cast<std::int64_t>(bits) >> 63) | (1ULL << 63));
    }
};

template <>
struct MergeKey<LONG> {
    using Key = LONGLONG;
    static constexpr Key kNoneLeft = INT64_MAX;
    static Key Of(LONG number) noexcept { return number; }
};

template <>
struct MergeKey<LONGLONG> {
    using Key = Wide;
    static constexpr Key kNoneLeft = Wide{INT64_MAX} + 1;
    static Key Of(LONGLONG number) noexcept { return number; }
};

/// Picks the smallest of several sorted runs in about log2(runs) comparisons: each inner node of a complete binary
/// tree keeps the run that lost there, and only the path of the last winner is played again. A node holds the key of
/// the loser's next number too, so that a replay reads no run, and it chooses without a branch, which numbers from
/// different runs would make hard to foresee. On equal keys the run that comes up the tree stays the winner, and in
/// the first round the right one wins.
template <class Number>
class Tournament {
public:
    using Key = typename MergeKey<Number>::Key;

    struct Run {
        const Number* next;
        const Number* end;
    };

    struct Node {
        Key key;
        unsigned run;
    };

    /// `runs` has a power of two of entries; `nodes` as many.
    Tournament(std::span<Run> runs, std::span<Node> nodes) noexcept : m_runs(runs), m_nodes(nodes) {
        m_nodes[0] = Play(1);
    }

    Number Take() noexcept {
        unsigned winner = m_nodes[0].run;
        Run& run = m_runs[winner];
        const Number number = *run.next++;
        Key key = KeyOf(run);
        for (std::size_t node = (winner + m_runs.size()) / 2; node > 0; node /= 2) {
            // The two change places where the loser's key is smaller, by a mask: the compiler would take a branch.
            const Node loser = m_nodes[node];
            const Key mask = Key{0} - Key{loser.key < key};
            const Key keys = (key ^ loser.key) & mask;
            const unsigned runs = (winner ^ loser.run) & static_cast<unsigned>(mask);
            m_nodes[node] = {loser.key ^ keys, loser.run ^ runs};
            key ^= keys;
            winner ^= runs;
        }
        m_nodes[0] = {key, winner};
        return number;
    }

private:
    static Key KeyOf(const Run& run) noexcept {
        return run.next == run.end ? MergeKey<Number>::kNoneLeft : MergeKey<Number>::Of(*run.next);
    }

    Node Play(std::size_t node) noexcept {
        if (node >= m_runs.size()) {
            const auto run = static_cast<unsigned>(node - m_runs.size());
            return {KeyOf(m_runs[run]), run};
        }
        const Node left = Play(2 * node);
        const Node right = Play(2 * node + 1);
        const bool leftWins = left.key < right.key;
        m_nodes[node] = leftWins ? right : left;
        return leftWins ? left : right;
    }

    std::span<Run> m_runs;
    std::span<Node> m_nodes;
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
          m_splits(kCountsPerShare * std::size_t{runs} * runs),
          m_cursors(std::size_t{runs} * Stride<Cursor>()),
          m_nodes(std::size_t{runs} * Stride<Node>()) {}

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
    static constexpr std::size_t kCountsPerShare = 4;
    using Cursor = typename Tournament<Number>::Run;
    using Node = typename Tournament<Number>::Node;

    /// The room of one share's tree, with a cache line to spare, so that no two threads write to the same line.
    template <class T>
    std::size_t Stride() const noexcept {
        return m_leaves + (kCacheLine + sizeof(T) - 1) / sizeof(T);
    }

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
        Number* const first = m_numbers.get() + Start(run);
        Number* const last = m_numbers.get() + Start(run + 1);
        const Value* value = m_values.data() + Start(run);
        for (Number* number = first; number != last; ++number, ++value) {
            if (!IsNumberOf(m_kind, *value)) {
                m_refused = true;
                return;
            }
            *number = value->As<Number>();
        }
        if (!m_refused) boost::sort::pdqsort(first, last);
    }

    /// One share's room for a count per run: its first and its last ranks, and two more that `Split` uses.
    std::span<std::size_t> Counts(unsigned share, unsigned which) noexcept {
        return std::span(m_splits).subspan((kCountsPerShare * std::size_t{share} + which) * m_runCount, m_runCount);
    }

    /// How many numbers below `rank` (counted from 0 in the sorted whole) come from each run.
    void Split(std::size_t rank, std::span<std::size_t> taken, std::span<std::size_t> upTo,
               std::span<std::size_t> upToMiddle) const noexcept {
        using Key = typename MergeKey<Number>::Key;
        if (rank == m_values.size()) {
            for (std::size_t run = 0; run < m_runCount; ++run) taken[run] = RunOf(run).size();
            return;
        }
        // The number at `rank` has the least key that more than `rank` numbers do not exceed. That key lies above
        // `low` and at most at `high`, and each step halves the distance between them. `taken` and `upTo` count each
        // run's numbers up to `low` and up to `high`, so that a step searches a run only between the two.
        Key low = MergeKey<Number>::kNoneLeft;
        Key high{};
        for (std::size_t run = 0; run < m_runCount; ++run) {
            const auto numbers = RunOf(run);
            taken[run] = 0;
            upTo[run] = numbers.size();
            if (numbers.empty()) continue;
            low = std::min(low, MergeKey<Number>::Of(numbers.front()));
            high = std::max(high, MergeKey<Number>::Of(numbers.back()));
        }
        --low;
        while (high - low > 1) {
            const Key middle = low + (high - low) / 2;
            std::size_t count = 0;
            for (std::size_t run = 0; run < m_runCount; ++run) {
                const Number* first = RunOf(run).data();
                upToMiddle[run] = std::upper_bound(first + taken[run], first + upTo[run], middle,
                                                   [](Key key, Number n) { return key < MergeKey<Number>::Of(n); }) -
                                  first;
                count += upToMiddle[run];
            }
            std::ranges::copy(upToMiddle, (count > rank ? upTo : taken).begin());
            (count > rank ? high : low) = middle;
        }
        // No key lies between the two: `taken` counts the numbers below the one at `rank`, and `upTo` those equal to
        // it as well. Equal numbers at the edge come from the first runs first, so that the shares never overlap.
        std::size_t left = rank - std::accumulate(taken.begin(), taken.end(), std::size_t{0});
        for (std::size_t run = 0; run < m_runCount; ++run) {
            const std::size_t more = std::min(left, upTo[run] - taken[run]);
            taken[run] += more;
            left -= more;
        }
    }

    void Merge(unsigned share) noexcept {
        const std::span<std::size_t> from = Counts(share, 0);
        const std::span<std::size_t> to = Counts(share, 1);
        Split(Start(share), from, Counts(share, 2), Counts(share, 3));
        Split(Start(share + 1), to, Counts(share, 2), Counts(share, 3));
        const auto cursors = std::span(m_cursors).subspan(share * Stride<Cursor>(), m_leaves);
        for (std::size_t run = 0; run < m_leaves; ++run) {
            const Number* first = run < m_runCount ? RunOf(run).data() : nullptr;
            cursors[run] = run < m_runCount ? Cursor{first + from[run], first + to[run]} : Cursor{nullptr, nullptr};
        }
        Tournament<Number> tournament(cursors, std::span(m_nodes).subspan(share * Stride<Node>(), m_leaves));
        const std::span<Value> out = std::span(m_values).subspan(Start(share), Start(share + 1) - Start(share));
        for (Value& value : out) value = Value(m_kind, tournament.Take());
    }

    std::vector<Value>& m_values;
    const ValueKind m_kind;
    const unsigned m_runCount;
    const unsigned m_leaves;
    std::unique_ptr<Number[]> m_numbers;  ///< Every one is written before it is read.
    std::vector<std::size_t> m_splits;
    std::vector<Cursor> m_cursors;
    std::vector<Node> m_nodes;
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
