#include "numeric/distribution_tails.h"

#include <cmath>
#include <limits>

namespace vorlant {

double NormalUpperTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

double NormalTwoSidedP(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

double NormalQuantile(double p) {
    if (!(p > 0.0 && p < 1.0)) return std::numeric_limits<double>::quiet_NaN();
    // A rational first guess (Acklam), then Newton steps on the erfc form,
    // which leave it within an ulp or two.
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                               1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01,  -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    const double lowP = 0.02425;
    double x;
    if (p < lowP) {
        const double q = std::sqrt(-2.0 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    } else if (p <= 1.0 - lowP) {
        const double q = p - 0.5;
        const double r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
    } else {
        const double q = std::sqrt(-2.0 * std::log(1.0 - p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    }
    const double sqrt2pi = std::sqrt(2.0 * 3.14159265358979323846);
    for (int i = 0; i < 3; ++i) {
        // P(Z <= x) - p, from the tail on the side where it is small.
        const double e = x < 0.0 ? NormalUpperTail(-x) - p : (1.0 - p) - NormalUpperTail(x);
        const double step = e * sqrt2pi * std::exp(0.5 * x * x);
        x -= step / (1.0 + 0.5 * x * step);  // Halley
    }
    return x;
}

double UpperRegularizedGamma(double a, double x) {
    if (!(a > 0.0) || x < 0.0 || std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    // lgamma sets the process-wide signgam, a data race when data sets are
    // tested on several threads at once: the reentrant form keeps the sign here.
    int sign = 0;
    const double logPrefix = a * std::log(x) - x - ::lgamma_r(a, &sign);
    const double eps = 1e-16;
    if (x < a + 1.0) {
        // Series for the lower function P, then Q = 1 - P.
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 100000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * eps) break;
        }
        return 1.0 - sum * std::exp(logPrefix);
    }
    // Continued fraction for Q (modified Lentz).
    const double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < eps) break;
    }
    return std::exp(logPrefix) * h;
}

double ChiSquareUpperTail(double x, double df) {
    if (x <= 0.0) return 1.0;
    return UpperRegularizedGamma(0.5 * df, 0.5 * x);
}

}  // namespace vorlant
