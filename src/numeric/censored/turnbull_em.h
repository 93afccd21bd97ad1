// The self-consistency (EM) iteration of the Turnbull estimate, on intervals
// grouped into classes: neighbouring Turnbull intervals that keep equal
// masses, and runs of classes that one or more observations cover.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/censored/turnbull.h"

namespace vorlant {

struct TurnbullClasses {
    std::size_t observations = 0;  // n
    std::size_t intervals = 0;     // Turnbull intervals
    std::vector<double> members;   // intervals in each class
    std::vector<double> fixedOf;   // observations that cover only one interval of the class, each
    // Runs sorted by first class, then by end: observations covering more
    // than one interval, equal ones as one with their count as weight.
    std::vector<std::uint32_t> runFirst;
    std::vector<std::uint32_t> runEnd;  // one past the last class
    std::vector<double> runWeight;
};

// Iterates from equal masses 1/intervals until no mass changes by more than
// the tolerance; leaves each class's mass (of one of its intervals) in mass
// and returns the number of iterations. From splitFrom classes on, the
// classes are shared between two threads (the sums then round a little
// differently); splitFrom = max runs everything on this thread.
std::int64_t IterateTurnbull(const TurnbullClasses& classes, double tolerance, std::vector<double>& mass,
                             std::size_t splitFrom = kTurnbullSplitFrom);

}  // namespace vorlant
