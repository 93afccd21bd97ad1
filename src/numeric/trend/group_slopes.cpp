#include "numeric/trend/group_slopes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "support/release_storage.h"
#include "numeric/exact_sign.h"
#include "numeric/trend/radix_order.h"

namespace vorlant {
namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float FromOrderedBits(std::uint32_t o) {
    return std::bit_cast<float>((o & 0x80000000u) ? (o & 0x7fffffffu) : ~o);
}

// Values at the given ascending 0-based places of v (reordered): one
// selection a place, each looking only above the one before.
void ValuesAt(std::vector<double>& v, std::span<const std::size_t> places, std::vector<double>& out) {
    out.clear();
    auto from = v.begin();
    for (std::size_t p : places) {
        auto at = v.begin() + static_cast<std::ptrdiff_t>(p);
        if (at == from) {
            // The next place after the one before (the two middle slopes, a
            // limit and its neighbour): the least of the rest, one pass.
            std::iter_swap(at, std::min_element(from, v.end()));
            from = at + 1;
        } else if (at > from) {
            std::nth_element(from, at, v.end());
            from = at + 1;
        }
        out.push_back(*at);
    }
}

}  // namespace

GroupSlopes::GroupSlopes(std::span<const float> x, std::span<const float> y, std::span<const std::int32_t> group,
                         int groups, GroupSlopeOptions options)
    : options_(options), rng_(options.seed) {
    auto shared = std::make_shared<Shared>();
    Shared& d = *shared;
    const std::size_t n = x.size();
    if (group.empty()) groups = 1;
    const std::size_t G = static_cast<std::size_t>(groups);
    std::vector<std::int64_t> count(G + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++count[group.empty() ? 1 : static_cast<std::size_t>(group[i]) + 1];
    std::partial_sum(count.begin(), count.end(), count.begin());
    d.offset = count;
    // Each point as one key of (x, y) that sorts as the pair does; x = -0 is
    // taken as +0 so that equal x stay together, ordered by y.
    std::vector<std::uint64_t> keys(n);
    std::vector<std::int64_t> next(count.begin(), count.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const float xi = x[i] == 0.0f ? 0.0f : x[i];
        keys[static_cast<std::size_t>(next[group.empty() ? 0 : static_cast<std::size_t>(group[i])]++)] =
            (static_cast<std::uint64_t>(OrderedBits(xi)) << 32) | OrderedBits(y[i]);
    }
    d.points.resize(n);
    d.groupPairs.assign(G, 0);
    d.above.assign(n + G, 0);
    std::size_t largest = 0;
    std::vector<std::uint64_t> groupKeys, scratch;
    for (std::size_t g = 0; g < G; ++g) {
        const std::size_t base = static_cast<std::size_t>(d.offset[g]);
        const std::size_t ng = static_cast<std::size_t>(d.offset[g + 1]) - base;
        largest = std::max(largest, ng);
        groupKeys.assign(keys.begin() + static_cast<std::ptrdiff_t>(base), keys.begin() + static_cast<std::ptrdiff_t>(base + ng));
        RadixSortByBits(groupKeys, scratch, [](std::uint64_t k) { return k; });
        std::copy(groupKeys.begin(), groupKeys.end(), keys.begin() + static_cast<std::ptrdiff_t>(base));
        for (std::size_t i = base; i < base + ng; ++i)
            d.points[i] = {FromOrderedBits(static_cast<std::uint32_t>(keys[i] >> 32)),
                          FromOrderedBits(static_cast<std::uint32_t>(keys[i]))};
        // above[i+1] - above[i]: the points after i with a larger x.
        std::int64_t* above = d.above.data() + base + g;
        for (std::size_t i = 0; i < ng;) {
            std::size_t end = i + 1;
            while (end < ng && d.points[base + end].x == d.points[base + i].x) ++end;
            for (std::size_t k = i; k < end; ++k) above[k + 1] = above[k] + static_cast<std::int64_t>(ng - end);
            i = end;
        }
        d.groupPairs[g] = above[ng];
        d.pairs += above[ng];
    }
    itemsA_.reserve(largest);
    itemsB_.reserve(largest);
    const std::int64_t nn = static_cast<std::int64_t>(n);
    // Listing is cheap next to a pass over the points: up to 8 slopes a point
    // (64 MB at 10^6) are listed rather than narrowed once more.
    if (options_.listLimit <= 0) options_.listLimit = std::max<std::int64_t>(std::int64_t{1} << 22, 8 * nn);
    data_ = std::move(shared);
}

void GroupSlopes::Report() {
    ++passes_;
    if (options_.progress) options_.progress(std::min(1.0, passes_ / 24.0));
}

std::int64_t GroupSlopes::Skip(double rate, double logKeep) {
    if (rate >= 1.0) return 1;
    // Geometric: the pairs passed over before the next one taken, plus one.
    const double u = static_cast<double>((SplitMix(rng_) >> 11) + 1) * 0x1.0p-53;  // (0, 1]
    const double s = std::floor(std::log(u) / logKeep);
    return 1 + static_cast<std::int64_t>(std::min(s, 1e18));
}

void GroupSlopes::DirectSample(const Range& r, std::int64_t m, std::vector<double>& out) {
    out.clear();
    out.reserve(static_cast<std::size_t>(m));
    // m uniform ranks among the pairs, drawn in ascending order (sums of
    // exponential gaps), so that one walk up the points finds their pairs.
    std::vector<double> gaps(static_cast<std::size_t>(m) + 1);
    double total = 0.0;
    for (double& gap : gaps) {
        const double u = static_cast<double>((SplitMix(rng_) >> 11) + 1) * 0x1.0p-53;  // (0, 1]
        total += (gap = -std::log(u));
    }
    const double scale = static_cast<double>(r.pairs) / total;
    double sum = 0.0;
    std::size_t g = r.g0;
    std::int64_t before = 0;  // pairs of the groups before g
    std::size_t i = 0;
    for (std::int64_t s = 0; s < m; ++s) {
        sum += gaps[static_cast<std::size_t>(s)];
        const std::int64_t u = std::clamp<std::int64_t>(static_cast<std::int64_t>(sum * scale), 0, r.pairs - 1);
        while (u >= before + data_->groupPairs[g]) {
            before += data_->groupPairs[g++];
            i = 0;
        }
        const std::int64_t local = u - before;
        const std::size_t base = static_cast<std::size_t>(data_->offset[g]);
        const std::size_t ng = static_cast<std::size_t>(data_->offset[g + 1]) - base;
        const std::int64_t* above = data_->above.data() + base + g;
        while (above[i + 1] <= local) ++i;
        const std::size_t j = ng - static_cast<std::size_t>(above[i + 1] - above[i]) + static_cast<std::size_t>(local - above[i]);
        const Point& p = data_->points[base + i];
        const Point& q = data_->points[base + j];
        out.push_back((static_cast<double>(q.y) - p.y) / (static_cast<double>(q.x) - p.x));
    }
}

void GroupSlopes::OrderAt(const Range& r, const Bound& lo, std::vector<Point>& order) {
    const std::size_t first = static_cast<std::size_t>(data_->offset[r.g0]);
    order.assign(data_->points.begin() + static_cast<std::ptrdiff_t>(first), data_->points.begin() + data_->offset[r.g1]);
    if (lo.infinite) return;
    const double t = lo.value;
    for (std::size_t g = r.g0; g < r.g1; ++g) {
        const std::size_t base = static_cast<std::size_t>(data_->offset[g]);
        const std::size_t n = static_cast<std::size_t>(data_->offset[g + 1]) - base;
        Point* ord = order.data() + (base - first);
        std::vector<Item>& a = itemsA_;
        a.resize(n);
        for (std::size_t i = 0; i < n; ++i) a[i] = {std::fma(-t, ord[i].x, ord[i].y), ord[i].x, ord[i].y};
        // Equal keys by falling x: a pair (p before q) with x_p < x_q then has
        // a slope above lo, one with x_p > x_q below.
        std::sort(a.begin(), a.end(), [&](const Item& p, const Item& q) {
            if (p.k != q.k) return p.k < q.k;
            const int s = exact::ResidualOrder(t, p.x, p.y, q.x, q.y);
            if (s != 0) return s < 0;
            return p.x > q.x;
        });
        for (std::size_t i = 0; i < n; ++i) ord[i] = {a[i].x, a[i].y};
    }
    Report();
}

GroupSlopes::Moved GroupSlopes::Move(const Range& r, std::vector<Point>& order, const Bound& to, Take& take,
                                     double expected) {
    Moved res;
    const std::size_t first = static_cast<std::size_t>(data_->offset[r.g0]);
    const double points = static_cast<double>(data_->offset[r.g1] - data_->offset[r.g0]);
    // Straight insertion costs a move a pair carried past another; a merge
    // sort about log2(n) moves a point. Insertion gives up past a budget, so
    // a wrong guess costs at most a few times the merge sort.
    bool insertion = expected <= 16.0 * points;
    const std::int64_t budget = static_cast<std::int64_t>(std::min(4.0 * expected + 32.0 * points, 9e18));
    std::int64_t seen = 0;
    const double logKeep = take.rate < 1.0 ? std::log1p(-take.rate) : 0.0;
    std::int64_t nextPick = take.kind == Take::Kind::Sample ? Skip(take.rate, logKeep) - 1 : 0;
    std::vector<double>* out = take.out;
    std::vector<Item>& a = itemsA_;
    std::vector<Item>& b = itemsB_;
    const double t = to.value;
    // The order at `to`, equal keys by rising x: a pair whose order changes
    // has a slope between the two cuts.
    auto less = [&](const Item& p, const Item& q) {
        if (p.k != q.k) return p.k < q.k;
        if (to.infinite) return false;
        const int s = exact::ResidualOrder(t, p.x, p.y, q.x, q.y);
        if (s != 0) return s < 0;
        return p.x < q.x;
    };
    auto slope = [](const Item& p, const Item& q) {
        return (static_cast<double>(q.y) - p.y) / (static_cast<double>(q.x) - p.x);
    };
    // c pairs: q with each of run[0 .. c), all before q until now.
    auto carried = [&](const Item* run, std::int64_t c, const Item& q) {
        switch (take.kind) {
            case Take::Kind::Count: break;
            case Take::Kind::All:
                if (take.overflow) break;
                if (out->size() + static_cast<std::size_t>(c) > take.cap) {
                    take.overflow = true;
                    out->clear();
                    break;
                }
                for (std::int64_t k = 0; k < c; ++k) out->push_back(slope(run[k], q));
                break;
            case Take::Kind::Sample:
                while (nextPick < seen + c) {
                    if (!take.overflow) out->push_back(slope(run[nextPick - seen], q));
                    if (out->size() > take.cap) {
                        take.overflow = true;
                        out->clear();
                    }
                    nextPick += Skip(take.rate, logKeep);
                }
                break;
        }
        seen += c;
    };
    // Two sorted runs src[0, mid) and src[mid, h) into dst. Only counting,
    // the choice of each step is data, not a branch.
    const bool counting = take.kind == Take::Kind::Count;
    const bool sampling = take.kind == Take::Kind::Sample;
    auto before = [&](const Item& q, const Item& p) { return q.k != p.k ? q.k < p.k : less(q, p); };
    auto merge = [&](const Item* src, std::size_t mid, std::size_t h, Item* dst) {
        std::size_t i = 0, j = mid, k = 0;
        std::size_t end = h;  // src[end, h): right items after every left one
        if (mid >= 64 && h > mid) {
            // The order of the cut below is close to this one, so long runs
            // hardly overlap: the left items no right one precedes and the
            // right items that precede no left one are copied as they are,
            // and only the overlap is merged (the same steps, carrying the
            // same pairs, as a merge of the whole).
            i = static_cast<std::size_t>(std::partition_point(src, src + mid, [&](const Item& p) { return !before(src[mid], p); }) - src);
            end = static_cast<std::size_t>(std::partition_point(src + mid, src + h, [&](const Item& q) { return before(q, src[mid - 1]); }) - src);
            std::copy(src, src + i, dst);
            k = i;
        }
        while (i < mid && j < end) {
            const Item& p = src[i];
            const Item& q = src[j];
            const bool right = q.k != p.k ? q.k < p.k : less(q, p);
            const std::int64_t c = right ? static_cast<std::int64_t>(mid - i) : 0;
            if (counting || (sampling && nextPick >= seen + c)) {
                seen += c;
            } else if (right) {
                carried(src + i, c, q);
            }
            dst[k++] = *(right ? &q : &p);
            j += right;
            i += !right;
        }
        while (i < mid) dst[k++] = src[i++];
        while (j < h) dst[k++] = src[j++];
    };
    auto mergeSort = [&](Item* v, Item* buf, std::size_t len) {
        Item* src = v;
        Item* dst = buf;
        for (std::size_t width = 1; width < len; width *= 2) {
            for (std::size_t l = 0; l < len; l += 2 * width) {
                const std::size_t mid = std::min(l + width, len);
                const std::size_t h = std::min(l + 2 * width, len);
                merge(src + l, mid - l, h - l, dst + l);
            }
            std::swap(src, dst);
        }
        if (src != v) std::copy(src, src + len, v);
    };

    for (std::size_t g = r.g0; g < r.g1; ++g) {
        const std::size_t base = static_cast<std::size_t>(data_->offset[g]);
        const std::size_t n = static_cast<std::size_t>(data_->offset[g + 1]) - base;
        if (n < 2) continue;
        Point* ord = order.data() + (base - first);
        a.resize(n);
        b.resize(n);
        if (to.infinite) {
            for (std::size_t i = 0; i < n; ++i) a[i] = {-static_cast<double>(ord[i].x), ord[i].x, ord[i].y};
        } else {
            for (std::size_t i = 0; i < n; ++i) a[i] = {std::fma(-t, ord[i].x, ord[i].y), ord[i].x, ord[i].y};
        }
        std::size_t sorted = 0;  // a[0, sorted) in the new order
        if (insertion) {
            sorted = 1;
            for (; sorted < n && seen <= budget; ++sorted) {
                const Item cur = a[sorted];
                std::size_t k = sorted;
                while (k > 0 && less(cur, a[k - 1])) --k;
                if (k < sorted) {
                    carried(&a[k], static_cast<std::int64_t>(sorted - k), cur);
                    std::memmove(&a[k + 1], &a[k], (sorted - k) * sizeof(Item));
                    a[k] = cur;
                }
            }
            if (seen > budget) insertion = false;
        }
        if (sorted < n) {
            mergeSort(a.data() + sorted, b.data() + sorted, n - sorted);
            if (sorted > 0) {
                merge(a.data(), sorted, n, b.data());
                std::copy(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), a.begin());
            }
        }
        if (!to.infinite) {
            // Runs of exactly equal keys, each by rising x: their pairs with
            // different x have the slope `to` itself. Each run is turned to
            // falling x, the order at `to` as a lower cut.
            for (std::size_t i = 0; i < n;) {
                std::size_t j = i + 1;
                while (j < n && a[j].k == a[i].k && exact::ResidualOrder(t, a[i].x, a[i].y, a[j].x, a[j].y) == 0) ++j;
                if (j - i > 1) {
                    const std::int64_t len = static_cast<std::int64_t>(j - i);
                    std::int64_t run = len * (len - 1) / 2;
                    for (std::size_t q = i; q < j;) {
                        std::size_t e = q + 1;
                        while (e < j && a[e].x == a[q].x) ++e;
                        const std::int64_t u = static_cast<std::int64_t>(e - q);
                        run -= u * (u - 1) / 2;
                        q = e;
                    }
                    res.equal += run;
                    std::reverse(a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(j));
                }
                i = j;
            }
        }
        for (std::size_t i = 0; i < n; ++i) ord[i] = {a[i].x, a[i].y};
    }
    res.between = seen;
    Report();
    return res;
}

GroupSlopes::Counts GroupSlopes::CountAt(double t) {
    const Range r{0, data_->groupPairs.size(), data_->pairs};
    std::vector<Point> order;
    OrderAt(r, Bound{}, order);
    Take take;
    const Moved m = Move(r, order, Bound{false, t}, take, 1e300);
    return {m.between, m.between + m.equal};
}

std::vector<double> GroupSlopes::Select(std::span<const std::int64_t> ranks) {
    return SelectIn(Range{0, data_->groupPairs.size(), data_->pairs}, ranks);
}

std::vector<double> GroupSlopes::SelectInGroup(int group, std::span<const std::int64_t> ranks) {
    const std::size_t g = static_cast<std::size_t>(group);
    return SelectIn(Range{g, g + 1, data_->groupPairs[g]}, ranks);
}

std::vector<double> GroupSlopes::SelectIn(const Range& range, std::span<const std::int64_t> ranks) {
    std::vector<double> result(ranks.size(), 0.0);
    for (std::int64_t k : ranks)
        if (k < 1 || k > range.pairs) throw std::out_of_range("slope rank outside the pairs");
    const std::int64_t points = data_->offset[range.g1] - data_->offset[range.g0];
    const std::int64_t listLimit = options_.listLimit;
    // A sample of m slopes leaves a band of about 6/sqrt(m) of the slopes
    // around each rank, to be sampled again or listed. A sample drawn straight
    // from the pairs costs a look-up each; one taken while the points are
    // carried through a band, about twice that; a listed slope, about as much.
    // These sizes balance the two rounds' samples against the list.
    const std::int64_t directSize = options_.sampleSize > 0
                                        ? options_.sampleSize
                                        : std::clamp<std::int64_t>(3 * points, std::int64_t{1} << 15, std::int64_t{1} << 19);
    const std::int64_t passSize = options_.sampleSize > 0
                                      ? options_.sampleSize
                                      : std::clamp<std::int64_t>(3 * points / 2, std::int64_t{1} << 15, std::int64_t{1} << 19);

    struct Work {
        Bound lo, hi;
        std::int64_t L = 0, H = 0;  // slopes at or below lo; at or below hi
        std::vector<std::pair<std::int64_t, std::size_t>> ranks;  // rank, result slot; ascending
        int stalls = 0;
        bool hasOrder = false;  // order: the points' order at lo
        std::vector<Point> order;
        bool hasSample = false;  // sample: a uniform sample of the band's slopes
        std::vector<double> sample;
    };
    // Ranks ascending in a listed band of slopes above L.
    auto fromList = [&](std::vector<double>& values, std::int64_t L,
                        const std::vector<std::pair<std::int64_t, std::size_t>>& wanted) {
        std::vector<std::size_t> places;
        for (const auto& [k, slot] : wanted) places.push_back(static_cast<std::size_t>(k - L - 1));
        std::vector<double> got;
        ValuesAt(values, places, got);
        for (std::size_t i = 0; i < wanted.size(); ++i) result[wanted[i].second] = got[i];
    };

    Work start;
    start.H = range.pairs;
    for (std::size_t i = 0; i < ranks.size(); ++i) start.ranks.push_back({ranks[i], i});
    std::sort(start.ranks.begin(), start.ranks.end());
    std::vector<Work> stack;
    if (!start.ranks.empty()) stack.push_back(std::move(start));
    std::vector<double> listed, fresh;
    std::vector<Point> before;
    while (!stack.empty()) {
        Work w = std::move(stack.back());
        stack.pop_back();
        const std::int64_t B = w.H - w.L;
        if (!w.hasOrder) {
            OrderAt(range, w.lo, w.order);
            w.hasOrder = true;
        }
        if (B <= listLimit || w.stalls >= 2) {
            listed.clear();
            listed.reserve(static_cast<std::size_t>(B));
            Take take;
            take.kind = Take::Kind::All;
            take.cap = static_cast<std::size_t>(B);
            take.out = &listed;
            if (Move(range, w.order, w.hi, take, static_cast<double>(B)).between != B || take.overflow)
                throw std::logic_error("slope band count");
            fromList(listed, w.L, w.ranks);
            continue;
        }
        if (!w.hasSample) {
            if (w.lo.infinite && w.hi.infinite) {
                DirectSample(range, std::min(directSize, B), w.sample);
            } else {
                std::vector<Point> copy = w.order;
                double rate = static_cast<double>(passSize) / static_cast<double>(B);
                for (;;) {
                    w.sample.clear();
                    Take take;
                    take.kind = Take::Kind::Sample;
                    take.rate = rate;
                    take.cap = static_cast<std::size_t>(8 * passSize + 64);
                    take.out = &w.sample;
                    if (Move(range, copy, w.hi, take, static_cast<double>(B)).between != B)
                        throw std::logic_error("slope band count");
                    if (!take.overflow) break;
                    copy = w.order;
                    rate /= 8.0;
                }
            }
            w.hasSample = true;
        }
        const std::int64_t m = static_cast<std::int64_t>(w.sample.size());
        // Around each rank's place in the sample, a margin of three standard
        // deviations of a sample rank; overlapping stretches merged.
        std::vector<std::size_t> cutPlaces;
        std::vector<double> rankPlaces;
        if (m > 0) {
            const double d = 3.0 * std::sqrt(static_cast<double>(m)) + 2.0;
            std::vector<std::pair<double, double>> spans;
            for (const auto& [k, slot] : w.ranks) {
                const double place = static_cast<double>(k - w.L) / static_cast<double>(B) * static_cast<double>(m);
                rankPlaces.push_back(place);
                const double from = place - d, to = place + d;
                if (!spans.empty() && from <= spans.back().second)
                    spans.back().second = to;
                else
                    spans.push_back({from, to});
            }
            for (const auto& [from, to] : spans) {
                if (from >= 0.0) cutPlaces.push_back(static_cast<std::size_t>(from));
                if (to < static_cast<double>(m - 1)) cutPlaces.push_back(static_cast<std::size_t>(std::ceil(to)));
            }
        }
        std::sort(cutPlaces.begin(), cutPlaces.end());
        cutPlaces.erase(std::unique(cutPlaces.begin(), cutPlaces.end()), cutPlaces.end());
        std::vector<double> cutValues;
        ValuesAt(w.sample, cutPlaces, cutValues);
        ReleaseStorage(w.sample);
        struct Cut {
            double value;
            double place;  // in the sample
            bool target;   // a rank is expected in the band below it
        };
        std::vector<Cut> cuts;
        for (std::size_t i = 0; i < cutValues.size(); ++i) {
            // A slope just inside a bound can round onto it: a cut must lie
            // strictly between the bounds.
            const double v = cutValues[i];
            if ((!w.lo.infinite && !(v > w.lo.value)) || (!w.hi.infinite && !(v < w.hi.value))) continue;
            if (!cuts.empty() && cuts.back().value == v) continue;
            cuts.push_back({cutValues[i], static_cast<double>(cutPlaces[i]), false});
        }
        {
            double below = 0.0;
            std::size_t rp = 0;
            for (Cut& c : cuts) {
                while (rp < rankPlaces.size() && rankPlaces[rp] <= below) ++rp;
                c.target = rp < rankPlaces.size() && rankPlaces[rp] < c.place;
                below = c.place;
            }
        }
        // One walk of the points' order up through the cuts; each cut splits
        // the band into slopes below it, at it and above it.
        Bound lo = w.lo;
        std::int64_t L = w.L;
        double lastPlace = 0.0;
        std::size_t r = 0;
        auto part = [&](const Bound& hi, std::int64_t H) {
            Work p;
            p.lo = lo;
            p.hi = hi;
            p.L = L;
            p.H = H;
            while (r < w.ranks.size() && w.ranks[r].first <= H) p.ranks.push_back(w.ranks[r++]);
            p.stalls = (p.L == w.L && p.H == w.H) ? w.stalls + 1 : 0;
            return p;
        };
        for (const Cut& c : cuts) {
            const double expected = (c.place - lastPlace) / static_cast<double>(m) * static_cast<double>(B);
            // The order at the cut below, kept for the band's next round.
            if (c.target) before = w.order;
            std::vector<double>& values = c.target && expected <= static_cast<double>(listLimit) ? listed : fresh;
            values.clear();
            Take take;
            take.out = &values;
            if (c.target && expected <= static_cast<double>(listLimit)) {
                take.kind = Take::Kind::All;
                take.cap = static_cast<std::size_t>(2 * listLimit);
                values.reserve(static_cast<std::size_t>(std::min(1.25 * expected + 1024.0, static_cast<double>(take.cap))));
            } else if (c.target) {
                take.kind = Take::Kind::Sample;
                take.rate = std::min(1.0, static_cast<double>(passSize) / expected);
                take.cap = static_cast<std::size_t>(8 * passSize + 64);
            }
            const Bound hi{false, c.value};
            const Moved mv = Move(range, w.order, hi, take, expected);
            const std::int64_t below = L + mv.between;
            Work p = part(hi, below);
            if (!p.ranks.empty()) {
                if (take.kind == Take::Kind::All && !take.overflow) {
                    fromList(values, p.L, p.ranks);
                } else {
                    p.hasOrder = c.target;
                    if (c.target) p.order = std::move(before);
                    if (take.kind == Take::Kind::Sample && !take.overflow && !values.empty()) {
                        p.hasSample = true;
                        p.sample = std::move(values);
                    }
                    stack.push_back(std::move(p));
                }
            }
            const std::int64_t atMost = below + mv.equal;
            while (r < w.ranks.size() && w.ranks[r].first <= atMost) result[w.ranks[r++].second] = c.value;
            lo = hi;
            L = atMost;
            lastPlace = c.place;
        }
        Work p = part(w.hi, w.H);
        if (!p.ranks.empty()) {
            p.hasOrder = true;
            p.order = std::move(w.order);
            stack.push_back(std::move(p));
        }
    }
    return result;
}

}  // namespace vorlant
