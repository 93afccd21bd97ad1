// What nondetects in Y mean for the data set: the flags row by row, the
// note the fit sections carry, and the censored-data (ATS) line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/state.h"
#include "numeric/censored/ats_line.h"
#include "text/message.h"

namespace vorlant {

// After the rows were sorted by X: gives each row the flag its point had in
// the file. Points equal in X and Y are interchangeable, so they are matched
// in order of their flags.
void MatchNondetectRows(AnalysisState& s, std::span<const float> fileX, std::span<const float> fileY,
                        std::span<const std::uint8_t> fileFlags);

// The line a fit section gets when nondetects are on, saying that they
// were taken at their limits.
std::string NondetectNoteLine(const AnalysisState& s);
// Adds it to a section's lines when nondetects are on.
void AddNondetectNote(const AnalysisState& s, std::vector<std::string>& lines);

// The ATS line of the loaded data (the rows of XYData with their flags).
AtsLineResult FitStateAtsLine(const AnalysisState& s);

// Kendall's tau and p as the section and the panel show them.
std::string AtsTauText(const AtsLineResult& r, char decimalSeparator = '.');
std::string AtsPText(const AtsLineResult& r, char decimalSeparator = '.');

Message AtsTooFewDetectsMessage();

}  // namespace vorlant
