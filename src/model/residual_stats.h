// Residual statistics of a one-line model.
#pragma once

#include <optional>
#include <span>

#include "model/state.h"
#include "support/progress.h"
#include "text/message.h"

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

}  // namespace vorlant
