#include "forms/trend_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "forms/form_util.h"
#include "io/trend_report.h"

namespace vorlant {
namespace {

QSpinBox* ColumnBox(QWidget* parent, const char* name, const char* tip) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(1, 9);
    s->setValue(3);
    s->setToolTip(tip);
    return s;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, const char* tip) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setToolTip(tip);
    return c;
}

}  // namespace

TrendPanel::TrendPanel(QWidget* parent) : TabFrame("FrmTbTrend", "FrmTbTrendHeading", "4. Trend Tests", parent) {
    auto* seasons = new QGridLayout;
    seasons->setHorizontalSpacing(6);
    seasons->setVerticalSpacing(0);
    seasons->addWidget(MakeLabel(this, "lblSeasons", "Seasons:"), 0, 0);
    optSeasonNone_ = MakeOption(this, "optSeasonNone", "None", "One series, no seasons");
    optSeasonX12_ = MakeOption(this, "optSeasonX12", "From X, 12 a year", "Months of a decimal year");
    optSeasonX4_ = MakeOption(this, "optSeasonX4", "From X, 4 a year", "Quarters of a decimal year");
    optSeasonColumn_ = MakeOption(this, "optSeasonColumn", "Labels in column", "Equal texts of the column are one season");
    optSeasonDate_ = MakeOption(this, "optSeasonDate", "Month of the date in column",
                                "The month of a date YYYY-MM-DD in the column");
    spnSeasonColumn_ = ColumnBox(this, "spnSeasonColumn", "The column that gives the seasons");
    auto* group = new QButtonGroup(this);
    for (auto* o : {optSeasonNone_, optSeasonX12_, optSeasonX4_, optSeasonColumn_, optSeasonDate_}) group->addButton(o);
    optSeasonX12_->setChecked(true);
    seasons->addWidget(optSeasonNone_, 0, 1);
    seasons->addWidget(optSeasonX12_, 0, 2, 1, 2);
    seasons->addWidget(optSeasonX4_, 1, 1);
    seasons->addWidget(optSeasonColumn_, 1, 2, 1, 2);
    seasons->addWidget(optSeasonDate_, 2, 1, 1, 2);
    seasons->addWidget(spnSeasonColumn_, 2, 3);
    seasons->setColumnStretch(2, 1);
    body()->addLayout(seasons);

    auto* options = new QGridLayout;
    options->setHorizontalSpacing(6);
    options->setVerticalSpacing(0);
    chkCorrelated_ = MakeCheck(this, "chkCorrelated", "Correlated seasons",
                               "Hirsch-Slack correction for seasons correlated from year to year");
    chkSerial_ = MakeCheck(this, "chkSerial", "Serial correlation",
                           "Mann-Kendall with the Hamed-Rao and Yue-Wang corrections");
    chkCovariable_ = MakeCheck(this, "chkCovariable", "Covariable column", "Partial Mann-Kendall test with a covariable");
    spnCovariable_ = ColumnBox(this, "spnCovariable", "The column of the covariable");
    cboConfidence_ = new QComboBox(this);
    cboConfidence_->setObjectName("cboConfidence");
    cboConfidence_->addItems({"0.90", "0.95", "0.99"});
    cboConfidence_->setCurrentIndex(1);
    cboConfidence_->setToolTip("Confidence level of the seasonal slope's interval");
    options->addWidget(chkCorrelated_, 0, 0);
    options->addWidget(chkSerial_, 0, 2, 1, 2);
    options->addWidget(chkCovariable_, 1, 0);
    options->addWidget(spnCovariable_, 1, 1);
    options->addWidget(MakeLabel(this, "lblConfidence", "Confidence"), 1, 2, Qt::AlignRight);
    options->addWidget(cboConfidence_, 1, 3);
    options->setColumnStretch(0, 1);
    options->setColumnStretch(2, 1);
    body()->addLayout(options);

    cmdRunTrend_ = MakeButton(this, "cmdRunTrend", "Run Trend Tests", "Compute the trend tests of the data as loaded");
    pbrTrend_ = new QProgressBar(this);
    pbrTrend_->setObjectName("pbrTrend");
    pbrTrend_->setRange(0, 100);
    pbrTrend_->setTextVisible(false);
    pbrTrend_->setMaximumHeight(12);
    QSizePolicy keep = pbrTrend_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pbrTrend_->setSizePolicy(keep);
    pbrTrend_->hide();
    cmdSaveTrend_ = MakeButton(this, "cmdSaveTrend", "Save to Results File", "Append the trend tests to the output file");
    cmdSaveTrend_->setEnabled(false);
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdRunTrend_);
    commands->addWidget(cmdSaveTrend_);
    body()->addLayout(commands);
    body()->addWidget(pbrTrend_);

    tblTrend_ = new QTableWidget(0, 8, this);
    tblTrend_->setObjectName("tblTrend");
    tblTrend_->setHorizontalHeaderLabels({"Season", "n", "S", "tau", "slope", "intercept", "z", "p"});
    tblTrend_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblTrend_->verticalHeader()->setVisible(false);
    tblTrend_->verticalHeader()->setDefaultSectionSize(18);
    tblTrend_->horizontalHeader()->setDefaultSectionSize(62);
    tblTrend_->setMinimumHeight(64);
    tblTrend_->setToolTip("Results of the trend tests, season by season");
    body()->addWidget(tblTrend_, 3);  // the seasons get more room than the summary lines
    txtTrendOverall_ = new QPlainTextEdit(this);
    txtTrendOverall_->setObjectName("txtTrendOverall");
    txtTrendOverall_->setReadOnly(true);
    txtTrendOverall_->setMinimumHeight(64);
    txtTrendOverall_->setToolTip("Results of the trend tests of all seasons together");
    body()->addWidget(txtTrendOverall_, 2);


    connect(cmdRunTrend_, &QPushButton::clicked, this, [this] { emit runClicked(); });
    connect(cmdSaveTrend_, &QPushButton::clicked, this, [this] { emit saveClicked(); });
    for (auto* o : {optSeasonNone_, optSeasonX12_, optSeasonX4_, optSeasonColumn_, optSeasonDate_})
        connect(o, &QRadioButton::toggled, this, [this] { EnableChoices(); });
    connect(chkCovariable_, &QCheckBox::toggled, this, [this] { EnableChoices(); });
    EnableChoices();
}

void TrendPanel::EnableChoices() {
    const bool column = optSeasonColumn_->isChecked() || optSeasonDate_->isChecked();
    spnSeasonColumn_->setEnabled(column);
    chkCorrelated_->setEnabled(!optSeasonNone_->isChecked());
    if (optSeasonNone_->isChecked()) chkCorrelated_->setChecked(false);
    spnCovariable_->setEnabled(chkCovariable_->isChecked());
    cboConfidence_->setEnabled(!optSeasonNone_->isChecked());
}

TrendRequest TrendPanel::request() const {
    TrendRequest r;
    TrendColumns& c = r.columns;
    if (optSeasonX12_->isChecked()) {
        c.seasons = SeasonSource::FromX;
        c.perYear = 12;
    } else if (optSeasonX4_->isChecked()) {
        c.seasons = SeasonSource::FromX;
        c.perYear = 4;
    } else if (optSeasonColumn_->isChecked()) {
        c.seasons = SeasonSource::Column;
        c.seasonColumn = spnSeasonColumn_->value();
    } else if (optSeasonDate_->isChecked()) {
        c.seasons = SeasonSource::DateMonth;
        c.seasonColumn = spnSeasonColumn_->value();
    }
    c.covariableColumn = chkCovariable_->isChecked() ? spnCovariable_->value() : 0;
    r.correlatedSeasons = chkCorrelated_->isChecked();
    r.serialCorrelation = chkSerial_->isChecked();
    r.confidence = cboConfidence_->currentText().toDouble();
    return r;
}

void TrendPanel::clearResults() {
    tblTrend_->setRowCount(0);
    txtTrendOverall_->clear();
    cmdSaveTrend_->setEnabled(false);
}

void TrendPanel::showResults(const TrendResults& r, const Section& section, char sep) {
    tblTrend_->setRowCount(0);
    auto N = [sep](std::optional<double> v) { return QString::fromStdString(TrendNumber(v, sep)); };
    // With nondetects the seasons say how many each holds.
    const bool censored = r.seasonal && r.seasonal->censored;
    if (censored) {
        tblTrend_->setColumnCount(9);
        tblTrend_->setHorizontalHeaderLabels({"Season", "n", "nondetects", "S", "tau", "slope", "intercept", "z", "p"});
    } else {
        tblTrend_->setColumnCount(8);
        tblTrend_->setHorizontalHeaderLabels({"Season", "n", "S", "tau", "slope", "intercept", "z", "p"});
    }
    for (const SeasonRow& s : r.seasons) {
        QStringList cells = {QString::fromStdString(s.season), QString::number(s.n), QString::number(s.S),
                             N(s.tau), N(s.slope), N(s.intercept), N(s.z), N(s.p)};
        if (censored) cells.insert(2, QString::number(s.nondetects));
        const int row = tblTrend_->rowCount();
        tblTrend_->insertRow(row);
        for (int c = 0; c < cells.size(); ++c) tblTrend_->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    tblTrend_->resizeColumnsToContents();
    // The overall lines of the section, as they go into the file.
    QStringList overall;
    bool pastRows = r.seasons.empty();
    for (std::size_t i = 2; i + 1 < section.size(); ++i) {
        const std::string& line = section[i];
        if (!pastRows) {
            pastRows = line.rfind(" Seasonal Kendall test", 0) == 0 || line.rfind(" Censored seasonal Kendall test", 0) == 0;
            if (!pastRows) continue;
        }
        overall << QString::fromStdString(line).trimmed();
    }
    txtTrendOverall_->setPlainText(overall.join('\n'));
    cmdSaveTrend_->setEnabled(true);
}

}  // namespace vorlant
