// Progress of a long computation, for a bar that a person can watch: the
// fraction done, 0..1, reported a few dozen times per fit, never per pair.
#pragma once

#include <algorithm>
#include <functional>

namespace vorlant {

using ProgressFn = std::function<void(double fraction)>;

// The stretch [from, to] of the whole that one stage reports into; a stage
// reports its own fraction 0..1. An empty span reports nothing.
class ProgressSpan {
public:
    ProgressSpan() = default;
    explicit ProgressSpan(const ProgressFn* fn, double from = 0.0, double to = 1.0)
        : fn_(fn && *fn ? fn : nullptr), from_(from), to_(to) {}

    // A part of this stage, from..to of it.
    ProgressSpan Part(double from, double to) const {
        ProgressSpan p;
        p.fn_ = fn_;
        p.from_ = At(from);
        p.to_ = At(to);
        return p;
    }

    void operator()(double fraction) const {
        if (fn_) (*fn_)(At(fraction));
    }

    explicit operator bool() const { return fn_ != nullptr; }

private:
    double At(double f) const { return from_ + (to_ - from_) * std::clamp(f, 0.0, 1.0); }

    const ProgressFn* fn_ = nullptr;
    double from_ = 0.0;
    double to_ = 1.0;
};

}  // namespace vorlant
