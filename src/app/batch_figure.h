// vorlant-batch's figure options: --plot, --plot-view, --plot-size, --dpi,
// --smooth and --smooth-f.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/figure_plan.h"
#include "model/state.h"

namespace vorlant {

class JsonReport;

struct FigureOptions {
    std::optional<std::string> plot;
    std::optional<std::int16_t> view;
    std::optional<FigureInches> inches;
    std::optional<int> dpi;
    bool smooth = false;
    std::optional<double> smoothF;
};

struct FigureUsageError {
    std::string text;
};

// Consumes args[i] (and its value) when it is a figure option; throws
// FigureUsageError for a bad value.
bool ParseFigureOption(const std::vector<std::string>& args, std::size_t& i, FigureOptions& o);

// The combination rules, checked once every option is read; `json` tells
// whether --json was given. The figure may not be one of `otherFiles`.
void CheckFigureOptions(const FigureOptions& o, bool json, const std::vector<std::string>& otherFiles);

// The smooth into the JSON document (when given), and the plan of the
// figure when one is asked for: everything but its path is set.
std::optional<FigurePlan> PlanFigure(const FigureOptions& o, const AnalysisState& s, const GraphFormState& g,
                                     JsonReport* json);

// Writes a planned figure through the figure writer, which starts Qt (no
// display) on its first use: 0, or 1 with the reason in `error`.
int WriteFigurePlan(const FigurePlan& plan, std::string& error);

// Keeps Qt up between figures until EndFigureSession: for many figures in
// one process, all written on the calling thread. Without a session every
// figure starts and ends Qt on its own. 0, or 1 with the reason in `error`.
int BeginFigureSession(std::string& error);
void EndFigureSession();

// After the models: the smooth into the JSON document (when given) and the
// figure, drawn into `path` (a temporary the caller renames into place once
// the run's other outputs are written). 0 done, 1 the figure could not be
// written (told through `detail`, naming `shownPath`).
int RunFigureOptions(const FigureOptions& o, const AnalysisState& s, const GraphFormState& g, JsonReport* json,
                     const std::string& path, const std::string& shownPath,
                     const std::function<void(const std::string&)>& detail);

// The help text of these options.
extern const char* const kFigureUsage;

}  // namespace vorlant
