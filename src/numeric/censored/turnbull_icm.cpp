#include "numeric/censored/turnbull_icm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorlant {

namespace {

// Sums kept as two doubles (value and the rounding error left over): the
// masses of a run are differences of running sums near 1, and the
// conditions are checked to 1e-12, close to what one double keeps.
struct TwoDouble {
    double hi = 0.0;
    double lo = 0.0;
    void Add(double v) {
        const double s = hi + v;
        const double b = s - hi;
        lo += (hi - (s - b)) + (v - b);
        hi = s;
    }
    double Value() const { return hi + lo; }
};

constexpr double kNoMass = 1e-30;
// A class without own observations is held at no mass once its mass is
// below this share of what its derivative would have it lose (1 - d_k/n):
// the EM alone would take it there geometrically, at one class a step.
constexpr double kLoseShare = 0.1;
constexpr double kShortestNewton = 1.0 / 1024;
constexpr double kShortestDiagonal = 1e-12;
constexpr double kUnresolved = 1e-13;
constexpr int kMostCgSteps = 100;

class Hybrid {
public:
    explicit Hybrid(const TurnbullClasses& t)
        : t_(t),
          c_(t.members.size()),
          runs_(t.runFirst.size()),
          n_(static_cast<double>(t.observations)),
          fixed_(c_),
          mass_(c_),
          prefixHi_(c_ + 1),
          prefixLo_(c_ + 1),
          runMass_(runs_),
          share_(c_ + 1),
          d_(c_) {
        for (std::size_t k = 0; k < c_; ++k) {
            fixed_[k] = t.members[k] * t.fixedOf[k];
            mass_[k] = t.members[k] / static_cast<double>(t.intervals);
        }
    }

    std::int64_t Solve(double tolerance) {
        Derivatives();
        std::int64_t iterations = 0;
        // Far more than the hybrid ever needs: past this, rounding keeps the
        // conditions from being met, and the caller falls back to the EM.
        constexpr std::int64_t kMostIterations = 2000;
        while (iterations < kMostIterations) {
            NewtonStep();
            EmStep();
            Derivatives();
            ++iterations;
            if (Converged(tolerance)) return iterations;
        }
        return -1;
    }

    // Mass of one interval of each class.
    void Masses(std::vector<double>& out) const {
        out.resize(c_);
        for (std::size_t k = 0; k < c_; ++k) out[k] = mass_[k] / t_.members[k];
    }

private:
    // Running sums of the masses, each run's mass and the derivative of the
    // log-likelihood by each class's mass.
    void Derivatives() {
        TwoDouble sum;
        prefixHi_[0] = prefixLo_[0] = 0.0;
        for (std::size_t k = 0; k < c_; ++k) {
            sum.Add(mass_[k]);
            prefixHi_[k + 1] = sum.hi;
            prefixLo_[k + 1] = sum.lo;
        }
        std::fill(share_.begin(), share_.end(), 0.0);
        for (std::size_t r = 0; r < runs_; ++r) {
            const std::uint32_t f = t_.runFirst[r];
            const std::uint32_t e = t_.runEnd[r];
            const double s = (prefixHi_[e] - prefixHi_[f]) + (prefixLo_[e] - prefixLo_[f]);
            runMass_[r] = s;
            const double w = t_.runWeight[r] / s;
            share_[f] += w;
            share_[e] -= w;
        }
        TwoDouble acc;
        for (std::size_t k = 0; k < c_; ++k) {
            acc.Add(share_[k]);
            d_[k] = acc.Value() + (fixed_[k] > 0.0 ? fixed_[k] / mass_[k] : 0.0);
        }
    }

    void EmStep() {
        // The new masses sum to 1 by construction; the sum of the rounded
        // ones is set back to 1 so that the masses never drift.
        double total = 0.0;
        for (std::size_t k = 0; k < c_; ++k) {
            mass_[k] = mass_[k] * d_[k] / n_;
            total += mass_[k];
        }
        for (double& m : mass_) m /= total;
    }

    bool Converged(double tolerance) const {
        for (std::size_t k = 0; k < c_; ++k) {
            const double r = d_[k] / n_ - 1.0;
            if (mass_[k] > 0.0 ? !(std::fabs(r) <= tolerance) : !(r <= tolerance)) return false;
        }
        return true;
    }

    // One Newton step on the cumulative masses y_j (j = 1..c-1, the mass of
    // the classes before j; y_0 = 0 and y_c = 1 stay). The log-likelihood's
    // derivative by y_j is d_{j-1} - d_j. Its Hessian ties neighbouring
    // boundaries through the classes' own observations and the runs of one
    // class; a longer run ties its two ends. The step solves the Hessian by
    // conjugate gradients, preconditioned by its tridiagonal part (the whole
    // Hessian when every longer run starts at the first class, as nondetect
    // residuals mostly do). A class without own observations pulled towards
    // no mass (d_k <= n), with a mass small against that pull, keeps its two
    // boundaries together and goes to 0. The targets y + step are made
    // monotone as the iterative convex minorant algorithm does, and the step
    // is halved until the log-likelihood rises by a tenth of its promise;
    // where it has to be shortened, the convex minorant step itself (the
    // Hessian's diagonal) is tried too and the larger rise is kept.
    void NewtonStep() {
        if (c_ < 2) return;
        std::vector<double> hClass(c_, 0.0);  // ties boundaries k and k+1
        std::vector<double> diag(c_ + 1, 0.0);
        std::vector<double> runCurvature(runs_);
        for (std::size_t r = 0; r < runs_; ++r) {
            const std::uint32_t f = t_.runFirst[r];
            const std::uint32_t e = t_.runEnd[r];
            const double h = t_.runWeight[r] / (runMass_[r] * runMass_[r]);
            runCurvature[r] = h;
            if (e == f + 1) {
                hClass[f] += h;
            } else {
                diag[f] += h;
                diag[e] += h;
            }
        }
        for (std::size_t k = 0; k < c_; ++k) {
            if (fixed_[k] > 0.0) hClass[k] += fixed_[k] / (mass_[k] * mass_[k]);
            diag[k] += hClass[k];
            diag[k + 1] += hClass[k];
        }
        // Boundaries held together by a class without mass are one unknown;
        // those held to y_0 or y_c do not move.
        std::vector<std::uint8_t> tied(c_, 0);  // class k keeps its mass 0
        // A class pulled towards no mass (d_k <= n) whose mass is already
        // small against that pull is set to none (the active set of a
        // projected Newton method); a mass the median cannot see is taken as
        // none anyway, before its run's curvature overflows. A class held
        // so is let go once its pull turns (d_k > n).
        for (std::size_t k = 0; k < c_; ++k)
            tied[k] = fixed_[k] == 0.0 && d_[k] <= n_ &&
                      (mass_[k] < kNoMass || mass_[k] < kLoseShare * (1.0 - d_[k] / n_));
        // Unknowns in boundary order: their diagonal, their tie to the next
        // and their right side; Thomas's algorithm solves the system.
        std::vector<std::size_t> unknownOf(c_ + 1, SIZE_MAX);
        std::vector<double> a;     // diagonal
        std::vector<double> off;   // to the next unknown
        std::vector<double> rhs;
        {
            std::size_t j = 1;
            while (j < c_) {
                // The run of boundaries j..m tied by classes without mass.
                std::size_t m = j;
                while (m < c_ && tied[m]) ++m;
                const bool fixedEnd = tied[j - 1] || m == c_;
                if (!fixedEnd) {
                    double dg = 0.0, g = 0.0;
                    for (std::size_t i = j; i <= m; ++i) {
                        dg += diag[i];
                        g += d_[i - 1] - d_[i];
                        unknownOf[i] = a.size();
                    }
                    a.push_back(dg > 0.0 ? dg : 1.0);
                    rhs.push_back(g);
                    off.push_back(-hClass[m]);
                }
                j = m + 1;
            }
        }
        const std::size_t u = a.size();
        if (u == 0) return;
        off.back() = 0.0;
        // Unknowns that are not neighbours in boundary order are not tied.
        {
            std::vector<std::size_t> last(u, 0);  // last boundary of each unknown
            for (std::size_t j = 1; j < c_; ++j)
                if (unknownOf[j] != SIZE_MAX) last[unknownOf[j]] = j;
            for (std::size_t i = 0; i + 1 < u; ++i)
                if (unknownOf[last[i] + 1] != i + 1) off[i] = 0.0;
        }
        // The tridiagonal part, factored once, preconditions conjugate
        // gradients on the whole Hessian (the longer runs tie their two
        // ends), stopped once the residual is small against the gradient:
        // the smaller the gradient, the closer to the full Newton step.
        std::vector<double> cp(u), piv(u);
        for (std::size_t i = 0; i < u; ++i) {
            const double below = i > 0 ? off[i - 1] : 0.0;
            piv[i] = a[i] - (i > 0 ? below * cp[i - 1] : 0.0);
            cp[i] = off[i] / piv[i];
        }
        auto precondition = [&](const std::vector<double>& in, std::vector<double>& out) {
            out.resize(u);
            for (std::size_t i = 0; i < u; ++i) out[i] = (in[i] - (i > 0 ? off[i - 1] * out[i - 1] : 0.0)) / piv[i];
            for (std::size_t i = u - 1; i-- > 0;) out[i] -= cp[i] * out[i + 1];
        };
        std::vector<double> atBoundary(c_ + 1);
        std::vector<double> hBoundary(c_ + 1);
        auto hessian = [&](const std::vector<double>& in, std::vector<double>& out) {
            for (std::size_t j = 0; j <= c_; ++j) {
                atBoundary[j] = unknownOf[j] != SIZE_MAX ? in[unknownOf[j]] : 0.0;
                hBoundary[j] = 0.0;
            }
            for (std::size_t k = 0; k < c_; ++k) {
                const double v = hClass[k] * (atBoundary[k + 1] - atBoundary[k]);
                hBoundary[k + 1] += v;
                hBoundary[k] -= v;
            }
            for (std::size_t r = 0; r < runs_; ++r) {
                const std::uint32_t f = t_.runFirst[r];
                const std::uint32_t e = t_.runEnd[r];
                if (e == f + 1) continue;
                const double v = runCurvature[r] * (atBoundary[e] - atBoundary[f]);
                hBoundary[e] += v;
                hBoundary[f] -= v;
            }
            out.assign(u, 0.0);
            for (std::size_t j = 1; j < c_; ++j)
                if (unknownOf[j] != SIZE_MAX) out[unknownOf[j]] += hBoundary[j];
        };
        double worst = 0.0;
        for (std::size_t k = 0; k < c_; ++k)
            if (mass_[k] > 0.0) worst = std::max(worst, std::fabs(d_[k] / n_ - 1.0));
        const double forcing = std::min(0.1, std::sqrt(worst));
        std::vector<double> step(u, 0.0);
        std::vector<double> res = rhs;
        std::vector<double> z;
        std::vector<double> dir;
        std::vector<double> hd;
        precondition(res, z);
        dir = z;
        double rz = 0.0;
        double gg = 0.0;
        for (std::size_t i = 0; i < u; ++i) {
            rz += res[i] * z[i];
            gg += rhs[i] * rhs[i];
        }
        for (int cg = 0; cg < kMostCgSteps; ++cg) {
            hessian(dir, hd);
            double dhd = 0.0;
            for (std::size_t i = 0; i < u; ++i) dhd += dir[i] * hd[i];
            if (!(dhd > 0.0)) break;
            const double alpha = rz / dhd;
            double rr = 0.0;
            for (std::size_t i = 0; i < u; ++i) {
                step[i] += alpha * dir[i];
                res[i] -= alpha * hd[i];
                rr += res[i] * res[i];
            }
            if (rr <= forcing * forcing * gg) break;
            precondition(res, z);
            double rzNext = 0.0;
            for (std::size_t i = 0; i < u; ++i) rzNext += res[i] * z[i];
            const double beta = rzNext / rz;
            rz = rzNext;
            for (std::size_t i = 0; i < u; ++i) dir[i] = z[i] + beta * dir[i];
        }
        double rise = 0.0;
        for (std::size_t i = 0; i < u; ++i) rise += rhs[i] * step[i];

        // A step (per unknown) tried as the convex minorant algorithm does.
        // Returns the rise of the log-likelihood it found (or -1) and leaves
        // the new masses in kept.
        auto attempt = [&](const std::vector<double>& tried, double shortest, std::vector<double>& kept,
                           double* taken) -> double {
            // The step's targets y + s made nondecreasing and kept in [0, 1] as
            // the convex minorant algorithm does: pool adjacent violators with
            // the Hessian's diagonal as weights. Where nothing is pooled the
            // step stays as solved (not rounded through y + s - y); the classes
            // inside a pool lose their mass.
            std::vector<double> shift(u);  // of each unknown
            std::vector<std::uint8_t> pooled(u, 0);
            {
                std::vector<double> y(u);
                for (std::size_t j = 1; j < c_; ++j)
                    if (unknownOf[j] != SIZE_MAX) y[unknownOf[j]] = prefixHi_[j] + prefixLo_[j];
                struct Block {
                    double mean;
                    double weight;
                    std::size_t first;
                };
                std::vector<Block> blocks;
                for (std::size_t i = 0; i < u; ++i) {
                    Block b{y[i] + tried[i], a[i], i};
                    while (!blocks.empty() && blocks.back().mean >= b.mean) {
                        const Block& p = blocks.back();
                        b.mean = (p.mean * p.weight + b.mean * b.weight) / (p.weight + b.weight);
                        b.weight += p.weight;
                        b.first = p.first;
                        blocks.pop_back();
                    }
                    blocks.push_back(b);
                }
                for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
                    const Block& b = blocks[bi];
                    const std::size_t end = bi + 1 < blocks.size() ? blocks[bi + 1].first : u;
                    const double v = std::clamp(b.mean, 0.0, 1.0);
                    const bool alone = end == b.first + 1 && v == b.mean;
                    for (std::size_t i = b.first; i < end; ++i) {
                        shift[i] = alone ? tried[i] : v - y[i];
                        pooled[i] = alone ? 0 : static_cast<std::uint8_t>(1 + (bi & 1));
                    }
                }
            }
            // Each class's change of mass; a class between two boundaries of one
            // pool (or a pool and a fixed end at 0 or 1) ends with none.
            std::vector<double> change(c_);
            std::vector<std::uint8_t> empties(c_, 0);
            for (std::size_t k = 0; k < c_; ++k) {
                const std::size_t ul = k > 0 ? unknownOf[k] : SIZE_MAX;
                const std::size_t uh = k + 1 < c_ ? unknownOf[k + 1] : SIZE_MAX;
                const double lo = ul != SIZE_MAX ? shift[ul] : 0.0;
                const double hi = uh != SIZE_MAX ? shift[uh] : 0.0;
                change[k] = hi - lo;
                if (ul != SIZE_MAX && uh != SIZE_MAX && ul != uh && pooled[ul] && pooled[ul] == pooled[uh])
                    empties[k] = 1;
            }
            std::vector<double> next(c_);
            std::vector<double> nextPrefix(c_ + 1);
            for (double lambda = 1.0; lambda >= shortest; lambda *= 0.5) {
                bool possible = true;
                double promise = 0.0;  // the rise to first order, of the masses scaled to sum 1
                for (std::size_t k = 0; k < c_; ++k) {
                    // The classes held at no mass and those inside a pool go
                    // to 0 with the whole step only: together they can take
                    // a run's last mass, and a shorter step keeps them.
                    next[k] = (tied[k] || empties[k]) && lambda == 1.0 ? 0.0
                                                                       : std::max(mass_[k] + lambda * change[k], 0.0);
                    if (fixed_[k] > 0.0 && !(next[k] > 0.0)) possible = false;
                    promise += (d_[k] - n_) * (next[k] - mass_[k]);
                }
                if (!possible || !(promise > 0.0)) continue;
                double gain = 0.0;
                for (std::size_t k = 0; k < c_; ++k)
                    if (fixed_[k] > 0.0) gain += fixed_[k] * std::log1p((next[k] - mass_[k]) / mass_[k]);
                TwoDouble sum;
                nextPrefix[0] = 0.0;
                for (std::size_t k = 0; k < c_; ++k) {
                    sum.Add(next[k]);
                    nextPrefix[k + 1] = sum.Value();
                }
                const double total = sum.Value();
                for (std::size_t r = 0; r < runs_ && possible; ++r) {
                    const double s = nextPrefix[t_.runEnd[r]] - nextPrefix[t_.runFirst[r]];
                    if (!(s > 0.0)) possible = false;
                    else gain += t_.runWeight[r] * std::log(s / runMass_[r]);
                }
                gain -= n_ * std::log(total);
                // Near the estimate the rise is below what a sum of n logarithms
                // resolves: there the Newton step is taken as it is.
                if (possible && (gain >= 0.1 * promise || (lambda == 1.0 && promise < kUnresolved * n_))) {
                    kept.resize(c_);
                    for (std::size_t k = 0; k < c_; ++k) kept[k] = next[k] / total;
                    if (taken) *taken = lambda;
                    return std::max(gain, 0.0);
                }
            }
            return -1.0;
        };
        // The Newton step; where its projection does not rise (masses that
        // must go, the Hessian misleading far from the estimate), the convex
        // minorant step with the Hessian's diagonal, which always does.
        // Far from the estimate, while the classes that lose their mass are
        // still being found, a short Newton step can rise less than the
        // convex minorant step: the larger rise of the two is taken.
        std::vector<double> byNewton;
        std::vector<double> byDiagonal;
        double newtonLambda = 0.0;
        const double newton = rise > 0.0 ? attempt(step, kShortestNewton, byNewton, &newtonLambda) : -1.0;
        double diagonal = -1.0;
        if (newton < 0.0 || newtonLambda < 1.0) {
            std::vector<double> diagonalStep(u);
            for (std::size_t i = 0; i < u; ++i) diagonalStep[i] = rhs[i] / a[i];
            diagonal = attempt(diagonalStep, kShortestDiagonal, byDiagonal, nullptr);
        }
        if (newton < 0.0 && diagonal < 0.0) return;
        mass_.swap(diagonal > newton ? byDiagonal : byNewton);
        Derivatives();
    }

    const TurnbullClasses& t_;
    std::size_t c_;
    std::size_t runs_;
    double n_;
    std::vector<double> fixed_;  // observations on one interval, all intervals of the class
    std::vector<double> mass_;   // of the whole class
    std::vector<double> prefixHi_;
    std::vector<double> prefixLo_;
    std::vector<double> runMass_;
    std::vector<double> share_;
    std::vector<double> d_;  // derivative of the log-likelihood by the class's mass
};

}  // namespace

std::int64_t SolveTurnbull(const TurnbullClasses& classes, double tolerance, std::vector<double>& mass) {
    Hybrid h(classes);
    const std::int64_t iterations = h.Solve(tolerance);
    if (iterations >= 0) h.Masses(mass);
    return iterations;
}

}  // namespace vorlant
