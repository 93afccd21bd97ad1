#include "workflow/trend_run.h"

#include <new>

#include "io/trend_report.h"
#include "model/censored_line.h"
#include "text/number_text.h"

namespace vorlant {

Message TrendTitleMessage(const std::string& text) { return {text, kTrendTitle, MessageIcon::Exclamation}; }

Message TrendSavedMessage(const std::string& outputFileName) {
    return {" Trend tests saved to: " + outputFileName, "Confirm Output", MessageIcon::None, MessageButtons::Ok, true};
}

bool AsksForNothing(const TrendRequest& r) {
    return r.columns.seasons == SeasonSource::None && !r.serialCorrelation && r.columns.covariableColumn == 0;
}

std::optional<Message> CheckTrendRequest(const TrendRequest& r) {
    if (AsksForNothing(r))
        return TrendTitleMessage("Choose seasons, serial correlation or a covariable column for the trend tests.");
    if (r.correlatedSeasons && r.columns.seasons == SeasonSource::None)
        return TrendTitleMessage("Correlated seasons need seasons: choose a season source first.");
    const int x = r.columns.xColumn, y = r.columns.yColumn;
    auto dataColumn = [&](int c) { return c == x || c == y; };
    if (r.columns.covariableColumn && dataColumn(r.columns.covariableColumn))
        return TrendTitleMessage("The covariable column " + PlainInteger(r.columns.covariableColumn) +
                                 " is the X or Y column: choose another column.");
    if ((r.columns.seasons == SeasonSource::Column || r.columns.seasons == SeasonSource::DateMonth) &&
        dataColumn(r.columns.seasonColumn))
        return TrendTitleMessage("The season column " + PlainInteger(r.columns.seasonColumn) +
                                 " is the X or Y column: choose another column.");
    if (!(r.confidence > 0.0 && r.confidence < 1.0))
        return TrendTitleMessage("The confidence level must lie between 0 and 1.");
    return std::nullopt;
}

TrendRunOutcome RunTrendRequest(const AnalysisState& s, const TrendRequest& request, const ProgressFn& progress) {
    TrendRunOutcome out;
    TrendRequest r = request;
    r.columns.xColumn = s.XColumn;
    r.columns.yColumn = s.YColumn;
    r.columns.firstLineIsHeader = s.FirstLineIsHeader;
    r.columns.nondetects = s.NondetectsOn;
    if (auto m = CheckTrendRequest(r)) {
        out.failure = m;
        return out;
    }
    try {
        const ProgressSpan whole(&progress);
        whole(0.0);
        TrendInput in = ReadTrendInput(s.InputFileName, r.columns);
        const std::string line = "line " + PlainInteger(in.line);
        switch (in.problem) {
            case TrendInputProblem::None: break;
            case TrendInputProblem::ReadFailed:
                out.failure = TrendTitleMessage("The input file " + s.InputFileName + " could not be read again.");
                return out;
            case TrendInputProblem::Changed:
                out.failure = TrendTitleMessage("The input file has changed since it was read: process it again.");
                return out;
            case TrendInputProblem::MissingField:
                out.failure = TrendTitleMessage("The input file has no column " +
                                                PlainInteger(std::max(r.columns.covariableColumn, r.columns.seasonColumn)) +
                                                " on " + line + ".");
                return out;
            case TrendInputProblem::CovariableNotNumeric:
                out.failure = TrendTitleMessage("The covariable column " + PlainInteger(r.columns.covariableColumn) +
                                                " is not numeric on " + line + ": a covariable needs a number on every line.");
                return out;
            case TrendInputProblem::NotADate:
                out.failure = TrendTitleMessage("Column " + PlainInteger(r.columns.seasonColumn) + " has no date YYYY-MM-DD on " +
                                                line + ": the seasons are the months of the dates.");
                return out;
        }
        if (r.correlatedSeasons && in.seasonNames.size() > kMaxCorrelatedSeasons) {
            out.failure = TrendTitleMessage("Column " + PlainInteger(r.columns.seasonColumn) + " names " +
                                            PlainInteger(static_cast<std::int64_t>(in.seasonNames.size())) +
                                            " seasons: correlated seasons take at most " +
                                            PlainInteger(static_cast<std::int64_t>(kMaxCorrelatedSeasons)) + ".");
            out.wrongUsage = true;
            return out;
        }
        whole(0.05);
        TrendData d;
        d.x = in.x;
        d.y = in.y;
        d.season = in.season;
        d.seasonNames = in.seasonNames;
        d.covariable = in.covariable;
        d.nondetect = in.nondetect;
        TrendChoices ch;
        ch.correlatedSeasons = r.correlatedSeasons;
        ch.serialCorrelation = r.serialCorrelation;
        ch.confidence = r.confidence;
        ch.covariableColumn = r.columns.covariableColumn;
        ch.progress = whole.Part(0.05, 1.0);
        TrendOutcome o = RunTrendTests(d, ch);
        switch (o.problem) {
            case TrendProblem::None: break;
            case TrendProblem::OneYear:
                out.failure = TrendTitleMessage(
                    "All X values fall in one year: correlated seasons need the data of two years or more.");
                return out;
            case TrendProblem::TooFewPoints:
                out.failure = TrendTitleMessage("The trend tests need at least two points.");
                return out;
        }
        out.results = std::move(o.results);
        out.section = TrendSection(out.results, r.columns, s.XName, s.YName, s.DecimalSeparator);
        // Under the title, as every other section says it; the censored
        // tests say so in their own lines.
        if (s.NondetectsOn) out.section.insert(out.section.begin() + 2, NondetectNoteLine(s));
    } catch (const std::bad_alloc&) {
        out.failure = TrendTitleMessage("Not enough memory for the trend tests of " + PlainInteger(s.NumPoints) +
                                        " points.");
        out.memoryExhausted = true;
    }
    return out;
}

}  // namespace vorlant
