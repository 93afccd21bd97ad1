#include "io/model_report.h"

#include <gtest/gtest.h>

namespace vorlant {
namespace {

TEST(ModelOutputPrintLines, HeadingThenEveryLineOfTheReport) {
    AnalysisState s;
    s.InputFileName = "C:\\data\\flow.txt";
    s.ModelOutputText = "  ***\r\n  Y\tX\t2\r\n  *********************\r\n\r\n";
    EXPECT_EQ(ModelOutputPrintLines(s, "2024-03-05 14:07:09"),
              (std::vector<std::string>{"  ", "  Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output",
                                        "  Analysis done on: 2024-03-05 14:07:09",
                                        "  Input File Name: C:\\data\\flow.txt", "  ***", "  Y\tX\t2",
                                        "  *********************", "", ""}));
    // A bare CR or LF breaks a line too.
    s.ModelOutputText = "a\nb\rc";
    const auto lines = ModelOutputPrintLines(s, "d");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace vorlant
