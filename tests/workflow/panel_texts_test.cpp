/*
 * Pins the exact texts shown for a fitted line and for Kendall's tau. The line tests take one of
 * two paths: a slope and intercept given by hand and completed by OneLineStatistics, or loaded
 * points that Choose and TransformAndRefit refit in transformed units. Both end in an array of
 * texts read by position, so a change in the order of the texts breaks these tests as surely as a
 * change in a number format.
 */
#include "workflow/panel_texts.h"

#include <gtest/gtest.h>

#include "model/fitted_state.h"
#include "model/loaded_state.h"
#include "model/refit.h"
#include "model/residual_stats.h"

namespace vorlant {
namespace {

using test::Fitted;
using test::LoadPoints;

TEST(OneLinePanelTexts, StartUpExample) {
    AnalysisState s = Fitted({1, 2, 3}, {1, 2, 4}, 1.5f, -1.0f);
    s.WorkMedianX = s.MedianX;
    s.WorkMedianY = s.MedianY;
    OneLineStatistics(s, s.MedianSlope, s.Intercept, kLadderNone);
    const auto panel = OneLinePanelTexts(s);
    const std::array<std::string, 13> want{"3", "3", "2.0", "2.0", "1.5", "-1.0", "Y = -1 + 1.5 * X + ei",
                                           "7.0711e-1", "5.0000e-1", "5.0000e-1", "3.3333e-1", "0", "18.0"};
    EXPECT_EQ(panel, want);
}

void Choose(GraphFormState& g, std::int16_t x, std::int16_t y) {
    g.XTransChosen = x;
    g.YTransChosen = y;
    g.TransChoiceChanged = 1;
}

TEST(TransformedPanelTexts, LinesInTransformedUnits) {
    {
        // In log10 units the points are (0, 1), (1, 3), (2, 5) and (3, 7), exactly on 1 + 2x, with
        // a median X of 1.5.
        auto d = LoadPoints({1, 10, 100, 1000}, {10, 1000, 1e5f, 1e7f});
        Choose(d.g, 6, 6);
        ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
        const auto panel = TransformedPanelTexts(d.s, d.g);
        EXPECT_EQ(panel[6], "Log10(Y) = 1 + 2 * Log10(X) + ei");
        EXPECT_EQ(panel[2], "1.5");
        EXPECT_EQ(panel[4], "2.0");
        EXPECT_EQ(panel[10], "1.0");
        EXPECT_EQ(panel[12], ".0");
    }
    {
        // The ties the square makes are not ties of the data.
        auto d = LoadPoints({-2, -1, 1, 2, 3}, {1, 2, 3, 4, 5});
        Choose(d.g, 1, kLadderNone);
        ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
        EXPECT_EQ(TransformedPanelTexts(d.s, d.g)[11], "0");
    }
    {
        // The square roots 1, 2 and 3 give slopes 1, 1.5 and 2. The median is 1.5 and the
        // intercept 2 - 1.5 * 2 = -1.
        auto d = LoadPoints({1, 4, 9}, {1, 2, 4});
        Choose(d.g, 3, kLadderNone);
        ASSERT_EQ(TransformAndRefit(d.s, d.g).result, TransformResult::Done);
        EXPECT_EQ(TransformedPanelTexts(d.s, d.g)[6], "Y = -1 + 1.5 * X^(1/2) + ei");
    }
}

TEST(KendallTau, BoxTextsShowTinyPAndNoValue) {
    struct Case {
        bool defined;
        double tau, p;
        char sep;
        const char* tauText;
        const char* pText;
    };
    // A p of 0.001 still prints with four decimals, while 0.00036 already switches to an exponent.
    // The separator replaces the point in both forms.
    const Case cases[] = {
        {true, 0.8222222222222221, 0.0003576940035273369, '.', "0.8222", "3.58e-4"},
        {true, -0.5, 0.0421, '.', "-0.5000", "0.0421"},
        {true, 1.0, 1.0, '.', "1.0000", "1.0000"},
        {true, 0.1, 0.001, '.', "0.1000", "0.0010"},
        {true, 0.99, 1.1451142445047853e-299, '.', "0.9900", "1.15e-299"},
        // The normal tail underflows to 0 in double: not shown as a p of 0.
        {true, 0.99, 0.0, '.', "0.9900", "< 1e-300"},
        {true, -0.25, 0.5, ',', "-0,2500", "0,5000"},
        {true, 0.25, 2.5e-6, ',', "0,2500", "2,50e-6"},
        {false, 0.0, 0.0, '.', "n/a", "n/a"},
    };
    for (const Case& c : cases) {
        KendallTauResult r;
        r.defined = c.defined;
        r.tau = c.tau;
        r.p = c.p;
        const KendallTauTexts t = KendallTauBoxTexts(r, c.sep);
        EXPECT_EQ(t.tau, c.tauText) << c.tau;
        EXPECT_EQ(t.p, c.pText) << c.p;
    }
}

}  // namespace
}  // namespace vorlant
