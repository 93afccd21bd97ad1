// The Turnbull estimate by an EM-ICM hybrid (after Wellner and Zhan 1997):
// each iteration is one step on the cumulative masses in the manner of the
// iterative convex minorant algorithm (a Newton step made monotone by a
// weighted isotonic regression, then a line search), followed by one EM
// step. The EM alone needs more passes the larger and the more censored the
// data; it can need millions where a mass must go to 0. The hybrid's count
// stays in the tens, a few hundred at worst.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/censored/turnbull_em.h"

namespace vorlant {

// Iterates from equal masses 1/intervals until the self-consistency (KKT)
// conditions hold to the relative tolerance: with d_k the derivative of the
// log-likelihood by class k's mass over n, |d_k - 1| <= tolerance where the
// class has mass and d_k <= 1 + tolerance where it has none. Leaves each
// class's mass (of one of its intervals) in mass and returns the number of
// iterations, or -1 when the conditions cannot be reached (rounding).
std::int64_t SolveTurnbull(const TurnbullClasses& classes, double tolerance, std::vector<double>& mass);

}  // namespace vorlant
