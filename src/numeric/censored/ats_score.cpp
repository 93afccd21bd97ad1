#include "numeric/censored/ats_score.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numeric/censored/key_radix.h"
#include "numeric/exact_sign.h"

namespace vorlant {
namespace {

struct Keyed {
    double key;
    std::uint32_t id;
};

// Counts of points by X rank, with prefix sums in O(log N) and the count at
// one rank in O(1).
class Fenwick {
public:
    explicit Fenwick(std::size_t n) : t_(n + 1, 0), at_(n + 1, 0) {}
    void Add(std::uint32_t i) {
        ++at_[i];
        for (; i < t_.size(); i += i & (~i + 1)) ++t_[i];
    }
    std::int64_t Prefix(std::uint32_t i) const {
        std::int64_t s = 0;
        for (; i > 0; i -= i & (~i + 1)) s += t_[i];
        return s;
    }
    std::int64_t At(std::uint32_t i) const { return at_[i]; }
    // Asks for the lines a later Add and Prefix at i start from.
    void Prefetch(std::uint32_t i) const {
        __builtin_prefetch(&t_[i]);
        __builtin_prefetch(&at_[i]);
    }

private:
    std::vector<std::int32_t> t_;
    std::vector<std::int32_t> at_;
};

}  // namespace

AtsScorer::AtsScorer(CensoredData data, std::span<const std::int32_t> season) : data_(data), season_(season) {
    const std::size_t n = data_.size();
    std::vector<std::uint32_t> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);
    // Rows come sorted by X from the fit of all data: then nothing moves.
    if (!std::is_sorted(data_.x.begin(), data_.x.end()))
        std::sort(ids.begin(), ids.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return data_.x[a] < data_.x[b]; });
    if (seasonal()) {
        std::stable_sort(ids.begin(), ids.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return season_[a] < season_[b]; });
        const std::size_t seasons = static_cast<std::size_t>(*std::max_element(season_.begin(), season_.end())) + 1;
        pointsBefore_.assign(seasons + 1, 0);
        for (const std::int32_t g : season_) ++pointsBefore_[static_cast<std::size_t>(g) + 1];
        for (std::size_t g = 1; g <= seasons; ++g) pointsBefore_[g] += pointsBefore_[g - 1];
    }
    xRank_.assign(n, 0);
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const bool newSeason = seasonal() && (k == 0 || season_[ids[k]] != season_[ids[k - 1]]);
        if (k == 0 || newSeason || data_.x[ids[k]] != data_.x[ids[k - 1]]) ++rank;
        xRank_[ids[k]] = rank;
    }
    distinctX_ = rank;
}

void AtsScorer::Order(double beta, ScoreSide side, std::vector<std::uint32_t>& order,
                      std::vector<std::uint8_t>& groupStart) const {
    const std::size_t n = data_.size();
    const auto& x = data_.x;
    const auto& y = data_.y;
    std::vector<Keyed> items(n);
    const bool atMinusInf = std::isinf(beta) && beta < 0;
    const bool atPlusInf = std::isinf(beta) && beta > 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        double key = 0.0;
        if (atMinusInf)
            key = x[i];
        else if (atPlusInf)
            key = -static_cast<double>(x[i]);
        else
            key = std::fma(-beta, static_cast<double>(x[i]), static_cast<double>(y[i]));
        items[i] = {key, i};
    }
    {
        std::vector<Keyed> scratch;
        RadixSortByKey(items, scratch, [](const Keyed& k) { return k.key; });
    }

    // The rounded key is a monotone function of the exact residual, so only
    // runs of equal keys need the exact order. At an infinite beta the order
    // is by X and then by Y.
    auto exactCmp = [&](std::uint32_t a, std::uint32_t b) -> int {
        if (atMinusInf || atPlusInf) {
            if (y[a] != y[b]) return y[a] < y[b] ? -1 : 1;
            return 0;
        }
        int c = exact::ResidualOrder(beta, x[a], y[a], x[b], y[b]);
        if (c != 0 || side == ScoreSide::At) return c;
        // Just above beta the residual falls by epsilon * x: larger X first.
        if (x[a] != x[b]) {
            const bool aFirst = side == ScoreSide::Above ? x[a] > x[b] : x[a] < x[b];
            return aFirst ? -1 : 1;
        }
        return 0;
    };

    order.resize(n);
    groupStart.assign(n, 0);
    std::size_t k = 0;
    while (k < n) {
        std::size_t e = k + 1;
        while (e < n && items[e].key == items[k].key) ++e;
        if (e - k > 1) {
            std::sort(items.begin() + static_cast<std::ptrdiff_t>(k),
                      items.begin() + static_cast<std::ptrdiff_t>(e),
                      [&](const Keyed& a, const Keyed& b) {
                          const int c = exactCmp(a.id, b.id);
                          return c != 0 ? c < 0 : a.id < b.id;
                      });
            for (std::size_t j = k; j < e; ++j) {
                order[j] = items[j].id;
                groupStart[j] = (j == k || exactCmp(items[j - 1].id, items[j].id) != 0) ? 1 : 0;
            }
        } else {
            order[k] = items[k].id;
            groupStart[k] = 1;
        }
        k = e;
    }
    if (!seasonal()) return;
    // Season by season, each in the residual order: a stable counting sort
    // that keeps each group of ties together within its season.
    std::vector<std::uint32_t> group(n);
    for (std::size_t j = 0, g = 0; j < n; ++j) {
        g += groupStart[j];
        group[j] = static_cast<std::uint32_t>(g);
    }
    std::vector<std::int64_t> next(pointsBefore_.begin(), pointsBefore_.end() - 1);
    std::vector<std::uint32_t> byseason(n);
    std::vector<std::uint32_t> groupOf(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto to = static_cast<std::size_t>(next[static_cast<std::size_t>(season_[order[j]])]++);
        byseason[to] = order[j];
        groupOf[to] = group[j];
    }
    order.swap(byseason);
    for (std::size_t j = 0; j < n; ++j)
        groupStart[j] = j == 0 || season_[order[j]] != season_[order[j - 1]] || groupOf[j] != groupOf[j - 1];
}

std::int64_t AtsScorer::ScoreOf(const std::vector<std::uint32_t>& order,
                                const std::vector<std::uint8_t>& groupStart) const {
    const std::size_t n = order.size();
    const auto& nd = data_.nondetect;
    // Each point's X rank and flag in residual order, read once in a plain
    // loop: the sweep below then reads them in sequence and can ask ahead
    // for the tree's lines it will touch.
    constexpr std::uint32_t kFlag = 0x80000000u;
    std::vector<std::uint32_t> rankFlag(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t id = order[k];
        rankFlag[k] = xRank_[id] | (nd[id] ? kFlag : 0u);
    }
    constexpr std::size_t kAhead = 16;
    Fenwick tree(distinctX_);
    // Points of the current season inserted, and the points of the seasons
    // before it (all in the tree at lower X ranks, left of every point of
    // this season).
    std::int64_t inserted = 0;
    std::int64_t before = 0;
    std::int64_t s = 0;
    std::size_t k = 0;
    while (k < n) {
        std::size_t e = k + 1;
        while (e < n && !groupStart[e]) ++e;
        if (seasonal() && k > 0 && season_[order[k]] != season_[order[k - 1]]) {
            before += inserted;
            inserted = 0;
        }
        for (std::size_t j = k; j < e && j + kAhead < n; ++j) tree.Prefetch(rankFlag[j + kAhead] & ~kFlag);
        // A nondetect whose limit does not exceed a detect's residual lies
        // surely below it: the group's nondetects go in before its detects
        // are counted, its detects only after.
        for (std::size_t j = k; j < e; ++j) {
            if (rankFlag[j] & kFlag) {
                tree.Add(rankFlag[j] & ~kFlag);
                ++inserted;
            }
        }
        for (std::size_t j = k; j < e; ++j) {
            if (rankFlag[j] & kFlag) continue;
            const std::uint32_t r = rankFlag[j];
            const std::int64_t left = tree.Prefix(r - 1) - before;
            const std::int64_t right = inserted - left - tree.At(r);
            s += left - right;
        }
        for (std::size_t j = k; j < e; ++j) {
            if (!(rankFlag[j] & kFlag)) {
                tree.Add(rankFlag[j]);
                ++inserted;
            }
        }
        k = e;
    }
    return s;
}

std::int64_t AtsScorer::ScoreAtInfinity(bool atPlus) const {
    const std::size_t n = data_.size();
    // below[r]: points with an X rank under r.
    std::vector<std::int64_t> below(static_cast<std::size_t>(distinctX_) + 2, 0);
    for (const std::uint32_t r : xRank_) ++below[r + 1];
    for (std::size_t r = 1; r < below.size(); ++r) below[r] += below[r - 1];
    std::int64_t s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (data_.nondetect[i]) continue;
        const std::uint32_t r = xRank_[i];
        // Only the points of its own season count.
        std::int64_t first = 0;
        auto last = static_cast<std::int64_t>(n);
        if (seasonal()) {
            const auto g = static_cast<std::size_t>(season_[i]);
            first = pointsBefore_[g];
            last = pointsBefore_[g + 1];
        }
        s += atPlus ? -(last - below[r + 1]) : below[r] - first;
    }
    return s;
}

std::int64_t AtsScorer::Score(double beta, ScoreSide side) const {
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> groupStart;
    Order(beta, side, order, groupStart);
    return ScoreOf(order, groupStart);
}

}  // namespace vorlant
