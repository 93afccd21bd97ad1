/*
 * Turns the results of the trend tests into the text lines of one section, with a title,
 * tab-separated season rows and a sentence for each test. TrendSection writes a block only for a
 * result that is present, in a fixed order: seasonal, correlated seasons, Mann-Kendall with its
 * serial corrections, partial, then notes and warnings. Numbers that may be absent go through
 * TrendNumber, so a missing or non-finite value reads "n/a" instead of breaking a line. Nothing is
 * computed again here, apart from turning the confidence into a percentage.
 */
#include "io/trend_report.h"

#include <cmath>
#include <cstdio>

#include "text/number_text.h"

namespace vorlant {

// Four and twelve a year have names of their own; another count is written out, so 6 gives "6 a
// year from X".
std::string SeasonSourceText(const TrendColumns& c) {
    switch (c.seasons) {
        case SeasonSource::None: return "none";
        case SeasonSource::FromX:
            return c.perYear == 4 ? "quarters from X (4 a year)"
                   : c.perYear == 12 ? "months from X (12 a year)"
                                     : PlainInteger(c.perYear) + " a year from X";
        case SeasonSource::Column: return "column " + PlainInteger(c.seasonColumn);
        case SeasonSource::DateMonth: return "month of the date in column " + PlainInteger(c.seasonColumn);
    }
    return {};
}

std::string TrendNumber(std::optional<double> v, char decimalSeparator) {
    // NaN and infinity are shown like a missing value, so a reader of the section never meets
    // "nan" or "inf".
    if (!v || !std::isfinite(*v)) return "n/a";
    char buf[40];
    // Negative zero compares equal to 0.0 and is replaced by it, which keeps "-0" out of the text.
    // Six significant digits turn 1234567 into "1.23457e+06", and 40 characters hold the longest
    // such number with room to spare.
    std::snprintf(buf, sizeof buf, "%.6g", *v == 0.0 ? 0.0 : *v);
    std::string s = buf;
    // The separator is exchanged after formatting, so 0.5 with a comma becomes "0,5"; there is no
    // grouping of thousands to confuse with it.
    for (char& ch : s)
        if (ch == '.') ch = decimalSeparator;
    return s;
}

std::string TrendWarningText(TrendWarning w, const TrendResults& r) {
    switch (w) {
        case TrendWarning::FewYears:
            // The year count lives in the correlated result, which is optional; 0 stands in when
            // that result is absent, so the pointer is not followed.
            return "Warning: only " + PlainInteger(r.correlated ? r.correlated->years : 0) +
                   " years: the correction for correlated seasons is unreliable below 10 years.";
        case TrendWarning::HamedRaoUndefined:
            return "Warning: the Hamed-Rao variance is not positive: no corrected z or p.";
        case TrendWarning::YueWangUndefined:
            return "Warning: the Yue-Wang variance is not positive: no corrected z or p.";
        case TrendWarning::PartialUndefined:
            return "Warning: the partial Mann-Kendall variance is not positive: no z or p.";
    }
    return {};
}

Section TrendSection(const TrendResults& r, const TrendColumns& c, const std::string& xLabel,
                     const std::string& yLabel, char sep) {
    // Taking an optional lets the same helper print plain doubles and values that may be missing.
    // The integer helper below writes every digit, for counts and for the S of a season row.
    auto N = [sep](std::optional<double> v) { return TrendNumber(v, sep); };
    auto I = [](std::int64_t v) { return PlainInteger(v); };
    // S arrives as a double and is printed with six significant digits, because the partial test
    // passes its S without a cast while the others cast theirs to fit.
    auto test = [&](const std::string& name, double S, double var, std::optional<double> z, std::optional<double> p) {
        return " " + name + ": S = " + N(S) + ", Var(S) = " + N(var) + ", z = " + N(z) + ", p = " + N(p);
    };
    auto chi = [&](const ChiSquareTest& h) {
        return "chi-square = " + N(h.chi2) + ", df = " + I(h.df) + ", p = " + N(h.p);
    };
    // Presence is tested before the flag is read, as both results are optional. When both are
    // censored, the seasonal wording wins in the title.
    const bool censoredSeasons = r.seasonal && r.seasonal->censored;
    const bool censoredTrend = r.mannKendall && r.mannKendall->censored;
    std::string title = "Trend tests of: " + xLabel + " & " + yLabel;
    if (censoredSeasons)
        title += " (censored seasonal Kendall test for nondetects, Akritas-Theil-Sen slopes)";
    else if (censoredTrend)
        title += " (censored Mann-Kendall test for nondetects)";
    // The tests without a censored form keep each nondetect at its limit.
    const std::string atLimits = r.nondetects ? " (nondetects at their limits)" : "";
    Section lines{"*********************", title};
    if (r.seasonal) {
        const SeasonalKendall& sk = *r.seasonal;
        lines.push_back(" Seasons: " + SeasonSourceText(c));
        // The heading and the rows test the same flag and must change together: nine columns with
        // nondetects, eight without, or the values would stand under the wrong names.
        lines.push_back(sk.censored ? "Season\tn\tnondetects\tS\ttau\tslope\tintercept\tz\tp"
                                    : "Season\tn\tS\ttau\tslope\tintercept\tz\tp");
        for (const SeasonRow& s : r.seasons)
            lines.push_back(OneLine(s.season) + "\t" + I(s.n) + (sk.censored ? "\t" + I(s.nondetects) : "") + "\t" +
                            I(s.S) + "\t" + N(s.tau) + "\t" + N(s.slope) + "\t" + N(s.intercept) + "\t" + N(s.z) +
                            "\t" + N(s.p));
        lines.push_back(test(sk.censored ? "Censored seasonal Kendall test" : "Seasonal Kendall test",
                             static_cast<double>(sk.S), sk.varS, sk.z, sk.p));
        lines.push_back(" Seasonal Kendall tau: " + N(sk.tau));
        lines.push_back(" Seasonal Kendall slope: " + N(sk.slope) + ", intercept: " + N(sk.intercept));
        // The confidence is held as a fraction, so 0.95 is shown as "95%".
        const std::string level = N(100.0 * sk.confidence) + "%";
        // Censored data get a fixed sentence whatever the limits hold. Otherwise both limits are
        // needed; if either is missing, the line gives the number of slopes instead.
        if (sk.censored)
            lines.push_back(" " + level + " confidence interval of the slope: not given for nondetects");
        else if (sk.ciLower && sk.ciUpper)
            lines.push_back(" " + level + " confidence interval of the slope: " + N(sk.ciLower) + " to " + N(sk.ciUpper));
        else
            lines.push_back(" " + level + " confidence interval of the slope: cannot be given with " + I(sk.slopeCount) +
                            " slopes");
        if (sk.heterogeneity)
            lines.push_back(" Heterogeneity test of the seasons: " + chi(*sk.heterogeneity));
        else
            lines.push_back(" Heterogeneity test of the seasons: needs two seasons with a variance");
    }
    if (r.correlated) {
        const CorrelatedSeasons& cs = *r.correlated;
        // The S of the cell medians is added only when some cells were reduced. The remark on
        // nondetects comes last and is empty when there are none.
        lines.push_back(" Correlated seasons (Hirsch-Slack): Var(S) = " + N(cs.varS) + ", z = " + N(cs.z) +
                        ", p = " + N(cs.p) + ", years = " + I(cs.years) + ", cells reduced to their median = " +
                        I(cs.cellsReduced) + (cs.cellsReduced > 0 ? ", S of the cell medians = " + I(cs.S) : "") +
                        atLimits);
        if (cs.heterogeneity)
            lines.push_back(" Pseudo-heterogeneity test: " + chi(*cs.heterogeneity));
        else
            lines.push_back(" Pseudo-heterogeneity test: not given, its covariance matrix is singular");
    }
    if (r.mannKendall) {
        const MannKendall& mk = *r.mannKendall;
        lines.push_back(test(mk.censored ? "Censored Mann-Kendall test" : "Mann-Kendall test", static_cast<double>(mk.S),
                             mk.varS, mk.z, mk.p));
        // Both serial corrections share this layout; factor is shown as n/n*, beside the variance,
        // z and p that belong to that correction.
        auto corr = [&](const std::string& name, const SerialCorrection& s) {
            return " " + name + ": n/n* = " + N(s.factor) + ", Var(S) = " + N(s.varS) + ", z = " + N(s.z) +
                   ", p = " + N(s.p) + atLimits;
        };
        lines.push_back(corr("Hamed-Rao correction", mk.hamedRao));
        lines.push_back(corr("Yue-Wang correction", mk.yueWang));
    }
    if (r.partial) {
        const PartialMannKendall& pm = *r.partial;
        lines.push_back(test("Partial Mann-Kendall test, covariable column " + I(pm.column), pm.S, pm.varS, pm.z, pm.p) +
                        atLimits);
    }
    for (const std::string& s : r.seasonsLeftOut)
        lines.push_back("Note: season " + OneLine(s) + " has only one point and is left out of the tests.");
    // A missing slope is explained only in the censored case. In an uncensored table it shows as
    // "n/a" with no note.
    if (censoredSeasons)
        for (const SeasonRow& s : r.seasons)
            if (!s.slope)
                lines.push_back("Note: season " + OneLine(s.season) +
                                " has too few detects for a slope; its S, Var(S) and tau count.");
    // The whole result goes along with each warning because the one on few years reads its count
    // from there.
    for (TrendWarning w : r.warnings) lines.push_back(TrendWarningText(w, r));
    lines.push_back("**********************");
    return lines;
}

}  // namespace vorlant
