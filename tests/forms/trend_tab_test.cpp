// The "Trend Tests" tab driven through the scripted dialogs: a run fills the
// table, "Save to Results File" appends the section whole, and every bad
// choice gets its message with nothing written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>
#include <sstream>

#include "form_driver.h"

namespace vorlant {
namespace {

using test::FormDriver;
using test::ReadFile;
using test::WriteFile;

// Monthly values over 15 years with a flow column and a site label column.
std::string MonthlyText(const std::string& thirdColumn = "flow") {
    std::ostringstream out;
    out << "Date\tLoad\tFlow\r\n";
    for (int year = 2001; year <= 2015; ++year)
        for (int month = 1; month <= 12; ++month) {
            const int i = (year - 2001) * 12 + month;
            out << year + (month - 0.5) / 12.0 << '\t' << 10 + 3 * std::sin(month * 0.5) + 0.1 * (year - 2001) + (i * 7 % 5) * 0.2
                << '\t';
            if (thirdColumn == "flow") out << 40 + (i * 13 % 17);
            if (thirdColumn == "text") out << (i == 30 ? "dry" : "12");
            out << "\r\n";
        }
    return out.str();
}

std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    return lines;
}

std::vector<std::string> GraphMessages(const FormDriver& d) {
    std::vector<std::string> texts;
    for (const auto& c : d.graphDialogs.calls)
        if (c.kind == DialogCall::Kind::Message) texts.push_back(c.message.text);
    return texts;
}

void Open(FormDriver& d, const std::string& text) {
    WriteFile(d.dir.file("in.txt"), text);
    d.runPipeline(d.dir.file("in.txt"), d.dir.file("out.txt"));
    ASSERT_TRUE(d.graph);
    d.graph->TabStrip1_Click(4);
}

TEST(TrendTab, RunShowsEverySeasonAndSaveAppendsTheSection) {
    FormDriver d;
    Open(d, MonthlyText());
    EXPECT_TRUE(d.find<QWidget>("FrmTbTrend")->isVisibleTo(d.graph.get()));
    EXPECT_FALSE(d.find<QWidget>("FrmTbPlot")->isVisibleTo(d.graph.get()));
    auto* save = d.find<QPushButton>("cmdSaveTrend");
    EXPECT_FALSE(save->isEnabled());
    d.find<QRadioButton>("optSeasonX12")->setChecked(true);
    d.find<QCheckBox>("chkSerial")->setChecked(true);
    d.find<QCheckBox>("chkCovariable")->setChecked(true);
    d.find<QSpinBox>("spnCovariable")->setValue(3);
    d.find<QComboBox>("cboConfidence")->setCurrentIndex(2);
    d.find<QPushButton>("cmdRunTrend")->click();
    EXPECT_TRUE(GraphMessages(d).empty());
    ASSERT_TRUE(save->isEnabled());

    auto* table = d.find<QTableWidget>("tblTrend");
    const std::string before = ReadFile(d.dir.file("out.txt"));
    save->click();
    const std::string after = ReadFile(d.dir.file("out.txt"));
    ASSERT_EQ(after.substr(0, before.size()), before);
    const std::vector<std::string> section = CrLfLines(after.substr(before.size()));
    ASSERT_GT(section.size(), 16u);
    EXPECT_EQ(section[1], "Trend tests of: Date & Load");
    EXPECT_EQ(section[3], "Season\tn\tS\ttau\tslope\tintercept\tz\tp");
    // The table shows the file's rows cell by cell, then its overall lines.
    for (int row = 0; row < 12; ++row) {
        std::string joined;
        for (int c = 0; c < 8; ++c) joined += (c ? "\t" : "") + table->item(row, c)->text().toStdString();
        EXPECT_EQ(joined, section[4 + static_cast<std::size_t>(row)]);
    }
    ASSERT_EQ(table->rowCount(), 12);
    // Below it the overall lines, each as in the file without its leading blank.
    const std::string overall = d.find<QPlainTextEdit>("txtTrendOverall")->toPlainText().toStdString();
    EXPECT_EQ(overall.substr(0, section[16].size() - 1), section[16].substr(1));
    EXPECT_NE(overall.find(section[section.size() - 2].substr(1)), std::string::npos);
    EXPECT_NE(after.find(" 99% confidence interval of the slope: "), std::string::npos);
    EXPECT_NE(after.find(" Hamed-Rao correction: n/n* = "), std::string::npos);
    EXPECT_NE(after.find(" Partial Mann-Kendall test, covariable column 3: S = "), std::string::npos);
    EXPECT_EQ(GraphMessages(d), std::vector<std::string>{" Trend tests saved to: " + d.dir.file("out.txt")});
    EXPECT_FALSE(save->isEnabled());  // saved once
}

TEST(TrendTab, WithNondetectsTheSeasonsAreCensoredWithTheirNondetectsShown) {
    // Every fifth value a nondetect; January all nondetects, so it has no slope.
    std::ostringstream text;
    text << "Date\tLoad\r\n";
    int nondetects = 0;
    for (int year = 2001; year <= 2010; ++year)
        for (int month = 1; month <= 12; ++month) {
            const int i = (year - 2001) * 12 + month;
            const bool below = month == 1 || i % 5 == 0;
            nondetects += below;
            text << year + (month - 0.5) / 12.0 << '\t' << (below ? "<" : "") << 10 + (i * 7 % 11) + 0.1 * year << "\r\n";
        }
    FormDriver d;
    WriteFile(d.dir.file("in.txt"), text.str());
    d.openFiles(d.dir.file("in.txt"), d.dir.file("out.txt"));
    d.find<QCheckBox>("chkNondetects")->setChecked(true);
    d.form.CmdFilter_Click();
    d.form.CmdReadData_Click();
    d.form.cmdGraph_Click();
    ASSERT_TRUE(d.graph);
    d.graph->TabStrip1_Click(4);
    d.find<QRadioButton>("optSeasonX12")->setChecked(true);
    d.find<QPushButton>("cmdRunTrend")->click();
    EXPECT_TRUE(GraphMessages(d).empty());

    auto* table = d.find<QTableWidget>("tblTrend");
    ASSERT_EQ(table->columnCount(), 9);
    ASSERT_EQ(table->rowCount(), 12);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text().toStdString(), "nondetects");
    int shown = 0;
    for (int row = 0; row < 12; ++row) shown += table->item(row, 2)->text().toInt();
    EXPECT_EQ(shown, nondetects);
    EXPECT_EQ(table->item(0, 2)->text().toStdString(), "10");
    EXPECT_EQ(table->item(0, 5)->text().toStdString(), "n/a");  // January: no slope
    const std::string overall = d.find<QPlainTextEdit>("txtTrendOverall")->toPlainText().toStdString();
    EXPECT_EQ(overall.rfind("Censored seasonal Kendall test: S = ", 0), 0u) << overall;
    EXPECT_NE(overall.find("Note: season 1 has too few detects for a slope"), std::string::npos) << overall;
}

TEST(TrendTab, BadChoicesAreRefusedAndWriteNothing) {
    const std::string oneYear = "X\tY\tC\r\n2001.1\t1\tA\r\n2001.2\t2\tA\r\n2001.6\t3\tB\r\n2001.7\t4\tB\r\n";
    struct Case {
        const char* name;
        std::string text;
        const char* season;  // option to check
        bool correlated, covariable, serial;
        std::string message;
    } cases[] = {
        {"not numeric", MonthlyText("text"), "optSeasonNone", false, true, false,
         "The covariable column 3 is not numeric on line 31: a covariable needs a number on every line."},
        {"one year", oneYear, "optSeasonX4", true, false, false,
         "All X values fall in one year: correlated seasons need the data of two years or more."},
        {"nothing asked", oneYear, "optSeasonNone", false, false, false,
         "Choose seasons, serial correlation or a covariable column for the trend tests."},
    };
    for (const Case& c : cases) {
        FormDriver d;
        Open(d, c.text);
        d.find<QRadioButton>(c.season)->setChecked(true);
        d.find<QCheckBox>("chkCorrelated")->setChecked(c.correlated);
        d.find<QCheckBox>("chkCovariable")->setChecked(c.covariable);
        d.find<QCheckBox>("chkSerial")->setChecked(c.serial);
        const std::string before = ReadFile(d.dir.file("out.txt"));
        d.graph->cmdRunTrend_Click();
        EXPECT_EQ(GraphMessages(d), std::vector<std::string>{c.message}) << c.name;
        ASSERT_FALSE(d.graphDialogs.calls.empty());
        EXPECT_EQ(d.graphDialogs.calls.back().message.title, "Trend Tests") << c.name;
        EXPECT_EQ(d.find<QTableWidget>("tblTrend")->rowCount(), 0) << c.name;
        EXPECT_TRUE(d.find<QPlainTextEdit>("txtTrendOverall")->toPlainText().isEmpty()) << c.name;
        EXPECT_FALSE(d.find<QPushButton>("cmdSaveTrend")->isEnabled()) << c.name;
        d.graph->cmdSaveTrend_Click();
        EXPECT_EQ(ReadFile(d.dir.file("out.txt")), before) << c.name;
    }
}

}  // namespace
}  // namespace vorlant
