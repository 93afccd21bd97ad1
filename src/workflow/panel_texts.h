// The texts of the graph window's one-line-model panel.
#pragma once

#include <array>
#include <string>

#include "model/state.h"
#include "numeric/kendall_tau.h"

namespace vorlant {

// Text1..Text13 of the one-line-model panel.
std::array<std::string, 13> OneLinePanelTexts(const AnalysisState& s, char decimalSeparator = '.');

// Text1..Text13 of the one-line-model panel after a transform.
std::array<std::string, 13> TransformedPanelTexts(const AnalysisState& s, const GraphFormState& g,
                                                  char decimalSeparator = '.');

// The "Kendall's tau:" and "p-value:" boxes of the one-line-model panel: tau
// to four decimals; p to four decimals from 0.001 up and below that to three
// significant digits in scientific form, so a tiny p is not shown as 0; "n/a"
// when tau has no value.
struct KendallTauTexts {
    std::string tau;
    std::string p;
};
KendallTauTexts KendallTauBoxTexts(const KendallTauResult& r, char decimalSeparator = '.');

// The same for the current one-line model: the working X and Y.
KendallTauTexts KendallTauPanelTexts(const AnalysisState& s, char decimalSeparator = '.');

}  // namespace vorlant
