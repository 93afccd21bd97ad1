#include "workflow/panel_texts.h"

#include "text/number_text.h"

namespace vorlant {

std::array<std::string, 13> OneLinePanelTexts(const AnalysisState& s, char sep) {
    return {
        PlainInteger(s.NumPoints),
        PlainInteger(s.NumPairs),
        FormatFixed6(s.WorkMedianX, sep),
        FormatFixed6(s.WorkMedianY, sep),
        FormatFixed6(s.WorkSlope, sep),
        FormatFixed6(s.WorkIntercept, sep),
        "Y = " + GeneralText(s.WorkIntercept, sep) + " + " + GeneralText(s.WorkSlope, sep) + " * X + ei",
        FormatScientific4(s.RMSE, sep),
        FormatScientific4(s.MedianError, sep),
        FormatScientific4(s.MAD, sep),
        FormatScientific4(s.BCF, sep),
        PlainInteger(s.TieCount[0]),
        FormatFixed3(s.NPPRESS, sep),
    };
}

std::array<std::string, 13> TransformedPanelTexts(const AnalysisState& s, const GraphFormState& g,
                                                  char sep) {
    return {
        PlainInteger(s.NumPoints),
        PlainInteger(s.NumPairs),
        FormatFixed6(s.WorkMedianX, sep),
        FormatFixed6(s.WorkMedianY, sep),
        FormatFixed6(s.WorkSlope, sep),
        FormatFixed6(s.WorkIntercept, sep),
        g.YLabel + " = " + GeneralText(s.WorkIntercept, sep) + " + " + GeneralText(s.WorkSlope, sep) +
            " * " + g.XLabel + " + ei",
        FormatFixed6(s.RMSE, sep),
        FormatFixed6(s.MedianError, sep),
        FormatFixed6(s.MAD, sep),
        FormatFixed6(s.BCF, sep),
        PlainInteger(s.TieCount[0]),
        FormatFixed3(s.NPPRESS, sep),
    };
}

KendallTauTexts KendallTauBoxTexts(const KendallTauResult& r, char sep) {
    if (!r.defined) return {"n/a", "n/a"};
    KendallTauTexts t;
    t.tau = FixedText(r.tau, 4, sep);
    if (r.p >= 0.001)
        t.p = FixedText(r.p, 4, sep);
    else if (r.p >= 1e-300)
        t.p = ScientificText(r.p, 2, sep);
    else
        t.p = "< 1e-300";  // below what a double holds with full precision
    return t;
}

KendallTauTexts KendallTauPanelTexts(const AnalysisState& s, char sep) {
    return KendallTauBoxTexts(KendallTau(s.WorkXY.X, s.WorkXY.Y), sep);
}

}  // namespace vorlant
