// The transform and the multi-segment fit let events through so their bar
// moves: a close request or a second start arriving then must not cut the
// command short.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "form_driver.h"
#include "forms/model_output_form.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::WriteFile;

// X = 1..20, Y rises to X = 10 and falls after it, all above zero: two
// lines fit and logarithms can be taken.
std::string Points() {
    std::string t = "X\tY\r\n";
    for (int x = 1; x <= 20; ++x) t += std::to_string(x) + "\t" + std::to_string(x <= 10 ? x : 21 - x) + "\r\n";
    return t;
}

struct Command {
    const char* name;
    std::function<void(VorlantForm2&)> prepare;
    std::function<void(VorlantForm2&)> run;
    std::function<void(FormDriver&)> check;  // the normal result of one run
};

const Command kCommands[] = {
    {"transform",
     [](VorlantForm2& g) {
         g.TabStrip1_Click(2);
         g.optXtrans_Click(6);
         g.optYTrans_Click(6);
     },
     [](VorlantForm2& g) { g.cmdTransform_Click(); },
     [](FormDriver& d) {
         ASSERT_EQ(d.graphDialogs.calls.size(), 1u);
         EXPECT_EQ(d.graphDialogs.calls[0].message.text,
                   "The transformation is complete. Please print the one-segment model to the output data file");
         EXPECT_EQ(d.graph->graphState().XTransApplied, 6);
         EXPECT_EQ(d.graph->graphState().YTransApplied, 6);
     }},
    {"multi-segment fit",
     [](VorlantForm2& g) {
         g.TabStrip1_Click(3);
         g.optLineSeg_Click(1);
         g.cmdUseEvenInterval_Click();
     },
     [](VorlantForm2& g) { g.cmdMultiSegModel_Click(); },
     [](FormDriver& d) {
         EXPECT_TRUE(d.graphDialogs.calls.empty());
         ASSERT_TRUE(d.graph->outputForm());
         EXPECT_TRUE(d.graph->outputForm()->isVisible());
     }},
};

struct Busy : FormDriver {
    explicit Busy(const Command& c) {
        WriteFile(dir.file("in.txt"), Points());
        runPipeline(dir.file("in.txt"), dir.file("out.txt"));
        graph->resize(1200, 760);
        graph->show();
        c.prepare(*graph);
        graphDialogs.calls.clear();
    }
};

TEST(GraphBusy, ACloseRequestMidCommandIsRefused) {
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        Busy d(c);
        int fired = 0;
        bool closed = true;
        // Runs inside the command's own event processing.
        QTimer::singleShot(0, d.graph.get(), [&] {
            ++fired;
            closed = d.graph->close();
        });
        c.run(*d.graph);
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(d.graph->isVisible());
        c.check(d);
        EXPECT_EQ(d.ended, 0);
        // Once the command is over the window closes as before.
        EXPECT_TRUE(d.graph->close());
    }
}

TEST(GraphBusy, TheReportWindowIsNotClosedMidTransform) {
    Busy d(kCommands[1]);
    kCommands[1].run(*d.graph);
    VorlantForm3* report = d.graph->outputForm();
    ASSERT_TRUE(report);
    kCommands[0].prepare(*d.graph);
    d.graphDialogs.AnswerMessage(MessageAnswer::Ok);  // back to one line
    bool closed = true;
    QTimer::singleShot(0, report, [&] { closed = report->close(); });
    kCommands[0].run(*d.graph);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(d.graph->graphState().XTransApplied, 6);
}

TEST(GraphBusy, NoSecondCommandStartsMidCommand) {
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        Busy d(c);
        int fired = 0;
        bool innerDidSomething = true;
        QTimer::singleShot(0, d.graph.get(), [&] {
            ++fired;
            const auto messages = d.graphDialogs.calls.size();
            const VorlantForm3* report = d.graph->outputForm();
            c.run(*d.graph);
            innerDidSomething = d.graphDialogs.calls.size() != messages || d.graph->outputForm() != report;
        });
        c.run(*d.graph);
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(innerDidSomething);
        c.check(d);
    }
}

}  // namespace
}  // namespace vorlant
