/*
 * Re-expresses X or Y by a power or logarithm chosen by index. The same index picks a row of the
 * text table, a case in the domain test and a case in the value calculation, so all three must
 * keep one order. ApplyTransform tests the whole untransformed column first and writes the working
 * data only when every value passes, so a refusal leaves the state as it was.
 */
#include "model/ladder.h"

#include <array>
#include <cmath>

namespace vorlant {
namespace {

struct LadderRow {
    const char* caption;
    const char* xLabel;
    const char* yLabel;
    const char* domainText;  // nullptr: every value is valid
};

constexpr std::array<LadderRow, kLadderSize> kLadder{{
    {"( )^3", "X^3", "Y^3", nullptr},
    {"( )^2", "X^2", "Y^2", nullptr},
    {"( )", "X", "Y", nullptr},
    {"( )^1/2", "X^(1/2)", "Y^(1/2)", "Cannot do a square-root transformation on negative data"},
    {"( )^1/3", "X^(1/3)", "Y^(1/3)", "Cannot do a cube-root transformation on negative data"},
    {"ln( )", "LN(X)", "LN(Y)", "Cannot do a natural log transformation on zero or negative data"},
    {"log10( )", "Log10(X)", "Log10(Y)", "Cannot do a log base-ten transformation on zero or negative data"},
    {"1/( )", "(1/X)", "(1/Y)", "Cannot do a reciprocal transformation on zero data"},
}};

// A negative index becomes a huge unsigned number in the cast, so at() throws std::out_of_range
// for it just as for an index of 8 or more.
const LadderRow& Row(std::int16_t index) { return kLadder.at(static_cast<std::size_t>(index)); }

}  // namespace

std::string TransformCaption(std::int16_t index) { return Row(index).caption; }

std::string TransformLabel(TransformVariable variable, std::int16_t index) {
    return variable == TransformVariable::X ? Row(index).xLabel : Row(index).yLabel;
}

// Comparisons with NaN are false except for !=, so cases 3 to 6 refuse a NaN while case 7 lets it
// through. Case 7 takes negative values too, since only zero has no reciprocal.
bool TransformAccepts(std::int16_t index, float v) {
    switch (index) {
        case 3:
        case 4: return v >= 0.0f;
        case 5:
        case 6: return v > 0.0f;
        case 7: return v != 0.0f;
        default: return true;
    }
}

// Index 2, and any index without a case, gives the value back unchanged. For index 6 a value of
// 1000 gives 6.9078 / 2.3026, about 3.
double TransformValue(std::int16_t index, float value) {
    const double v = value;
    switch (index) {
        case 0: return v * v * v;
        case 1: return v * v;
        case 3: return std::pow(v, 0.5);
        case 4: return std::pow(v, 1.0 / 3.0);  // a power, so negative data are refused
        case 5: return std::log(v);
        case 6: return std::log(v) / std::log(10.0);
        case 7: return 1.0 / v;
        default: return v;
    }
}

Message TransformDomainMessage(std::int16_t index) {
    const char* text = Row(index).domainText;
    return {text ? text : "", "Error:", MessageIcon::None, MessageButtons::Ok};
}

std::optional<Message> TestTransform(const AnalysisState& s, TransformVariable variable,
                                     std::int16_t index) {
    const auto& column = variable == TransformVariable::X ? s.XYData.X : s.XYData.Y;
    for (float v : column)
        if (!TransformAccepts(index, v)) return TransformDomainMessage(index);
    return std::nullopt;
}

ApplyTransformResult ApplyTransform(AnalysisState& s, TransformVariable variable, std::int16_t index) {
    ApplyTransformResult r;
    if (auto message = TestTransform(s, variable, index)) {
        r.TransformFailed = 1;
        r.message = std::move(message);
        return r;
    }
    const bool isX = variable == TransformVariable::X;
    const auto& from = isX ? s.XYData.X : s.XYData.Y;
    auto& to = isX ? s.WorkXY.X : s.WorkXY.Y;
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) to[i] = static_cast<float>(TransformValue(index, from[i]));
    // Y is held a second time in YData, which has its own working copy. Both copies must carry the
    // same transform, or views that read one would disagree with the other.
    if (!isX) {
        s.WorkYData.resize(s.YData.size());
        for (std::size_t i = 0; i < s.YData.size(); ++i)
            s.WorkYData[i] = static_cast<float>(TransformValue(index, s.YData[i]));
    }
    r.label = TransformLabel(variable, index);

    // The median of the transformed data is taken from the untransformed
    // middle values, so the ladder never compounds.
    float& median = isX ? s.WorkMedianX : s.WorkMedianY;
    if (index == kLadderNone) {
        median = isX ? s.MedianX : s.MedianY;
    } else {
        // Each middle value is transformed before averaging, which differs from transforming the
        // average: middles 2 and 4 under the square give (4 + 16) / 2 = 10, not 3 * 3 = 9.
        const auto& middle = isX ? s.XMiddle : s.YMiddle;
        median = static_cast<float>(
            (TransformValue(index, middle[0]) + TransformValue(index, middle[1])) / 2.0);
    }
    return r;
}

}  // namespace vorlant
