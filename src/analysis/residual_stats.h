// Residual statistics of a one-line model and the start-up of the graph window.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "analysis/message.h"
#include "analysis/progress.h"
#include "analysis/results_file.h"
#include "analysis/state.h"

namespace vorlant {

inline constexpr float kSmearingError = -9999.99f;

struct SmearingResult {
    float value = 0.0f;
    std::optional<Message> error;  // numeric error; value is then kSmearingError
};

// Duan's smearing estimate for the Y transform of ladder index `code`.
SmearingResult SmearingFactor(std::span<const float> residuals, int code);

// How the 1/N of the leverage is taken: rounded to single precision first (the
// all-data start-up) or kept in double (the re-fit).
enum class InverseN { Single, Double };

// Predicted values, residuals, SumSqXDev, RMSE, NPPRESS, MedianError,
// WorkMedianError, MAD and BCF of the line (slope, intercept) on WorkXY
// around WorkMedianX. Returns the smearing factor's error, if any. Progress is
// reported through the loop over the points and the two medians.
std::optional<Message> OneLineStatistics(AnalysisState& s, float slope, float intercept,
                                         int smearingCode, InverseN inverseN = InverseN::Single,
                                         ProgressSpan progress = {});

// The one rule of every fit for values at the edges of single precision: the
// spread of X (SumSqXDev) is a positive number and the sums of squared
// residuals and of prediction errors are finite. Data near 1E-30 or 3E+38
// break it; such a fit is a failure, never a result.
bool WithinSinglePrecision(float sumSqXDev, float rss, float press);
// The rule for the statistics OneLineStatistics would give the line around medianX.
bool OneLineWithinSinglePrecision(const AnalysisState& s, float slope, float intercept, float medianX,
                                  InverseN inverseN = InverseN::Single);
Message RescaleMessage();

struct StartupOutcome {
    std::optional<Message> smearingError;
    bool writeFailed = false;
};

// The graph window's start-up: start values of the window state, statistics of
// the all-data line, and the error-information section.
StartupOutcome GraphStartup(AnalysisState& s, GraphFormState& g);

Section ErrorInformationSection(const AnalysisState& s);

// The heading and the five statistics lines shared by the error-information
// and the one-line model sections.
Section ResidualStatisticsLines(const AnalysisState& s, float medianError);

// Text1..Text13 of the one-line-model panel.
std::array<std::string, 13> OneLinePanelTexts(const AnalysisState& s, char decimalSeparator = '.');

Message ResultsWriteFailedMessage(const std::string& path);

}  // namespace vorlant
