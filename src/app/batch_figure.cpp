#include "app/batch_figure.h"

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/batch_json.h"
#include "io/results_file.h"
#include "model/chart_smooth.h"
#include "model/chart_views.h"

namespace vorlant {

const char* const kFigureUsage =
    "--plot FILE: also draws a view as a figure, SVG, PNG or PDF by the ending of\n"
    "FILE; no display is needed. --plot-view NAME: data (the default),\n"
    "residuals-x, residuals-fitted, residuals-cunnane, x-cunnane or y-cunnane.\n"
    "--plot-size WxH: in inches (default 6.4x4.8); --dpi N: dots per inch\n"
    "(default 100); the figure is W x N by H x N pixels.\n"
    "--smooth: a LOWESS smooth (span 2/3, 3 robustness iterations) on the view,\n"
    "residuals-x unless --plot-view names residuals-fitted; drawn in the figure\n"
    "and, with --json, written under \"lowess\". --smooth-f F: the span, 0 < F <= 1.\n";

namespace {

constexpr double kMaxFigurePixels = 1e8;

std::optional<double> Span(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || p != end || !(v > 0 && v <= 1)) return std::nullopt;
    return v;
}

std::string PluginPath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()) / "libvorlant_figure.so";
}

using WriteFigureFn = int (*)(const FigurePlan*, std::string*);
using SessionFn = int (*)(int, std::string*);

// Qt is loaded here, on the first figure, and not before.
void* FigureWriter(std::string& error) {
    static void* handle = nullptr;
    if (!handle) {
        handle = dlopen(PluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = "cannot load the figure writer " + PluginPath() + (why ? std::string(": ") + why : "");
        }
    }
    return handle;
}

template <typename Fn>
Fn EntryPoint(const char* name, std::string& error) {
    void* handle = FigureWriter(error);
    if (!handle) return nullptr;
    auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn) error = "the figure writer " + PluginPath() + " has no entry point " + name;
    return fn;
}

bool g_session = false;

}  // namespace

int WriteFigurePlan(const FigurePlan& plan, std::string& error) {
    const auto write = EntryPoint<WriteFigureFn>("vorlant_write_figure", error);
    return write ? write(&plan, &error) : 1;
}

int BeginFigureSession(std::string& error) {
    if (g_session) return 0;
    const auto session = EntryPoint<SessionFn>("vorlant_figure_session", error);
    if (!session || session(1, &error) != 0) return 1;
    g_session = true;
    return 0;
}

void EndFigureSession() {
    if (!g_session) return;
    std::string error;
    if (const auto session = EntryPoint<SessionFn>("vorlant_figure_session", error)) session(0, &error);
    g_session = false;
}

bool ParseFigureOption(const std::vector<std::string>& args, std::size_t& i, FigureOptions& o) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw FigureUsageError{a + " needs a value"};
        return args[++i];
    };
    if (a == "--plot") {
        const std::string& v = value();
        if (!FigureFormatOf(v)) throw FigureUsageError{"--plot FILE must end in .svg, .png or .pdf: " + v};
        o.plot = v;
    } else if (a == "--plot-view") {
        const std::string& v = value();
        o.view = ViewByName(v);
        if (!o.view) throw FigureUsageError{"--plot-view takes " + ViewNames() + ": " + v};
    } else if (a == "--plot-size") {
        const std::string& v = value();
        o.inches = ParseFigureInches(v);
        if (!o.inches) throw FigureUsageError{"--plot-size takes WxH in inches, each above 0 and at most 100: " + v};
    } else if (a == "--dpi") {
        const std::string& v = value();
        o.dpi = ParseFigureDpi(v);
        if (!o.dpi) throw FigureUsageError{"--dpi takes a whole number from 10 to 2400: " + v};
    } else if (a == "--smooth") {
        o.smooth = true;
    } else if (a == "--smooth-f") {
        const std::string& v = value();
        o.smoothF = Span(v);
        if (!o.smoothF) throw FigureUsageError{"--smooth-f takes a number above 0 and at most 1: " + v};
    } else {
        return false;
    }
    return true;
}

void CheckFigureOptions(const FigureOptions& o, bool json, const std::vector<std::string>& otherFiles) {
    if (!o.plot && (o.inches || o.dpi)) throw FigureUsageError{"--plot-size and --dpi need --plot"};
    if (!o.plot && o.view && !o.smooth) throw FigureUsageError{"--plot-view needs --plot or --smooth"};
    if (o.smoothF && !o.smooth) throw FigureUsageError{"--smooth-f needs --smooth"};
    if (o.smooth && !o.plot && !json) throw FigureUsageError{"--smooth needs --plot or --json"};
    if (o.smooth && o.view && !ViewTakesSmooth(*o.view))
        throw FigureUsageError{"--smooth is drawn on residuals-x or residuals-fitted"};
    if (o.plot) {
        const FigureInches inches = o.inches.value_or(FigureInches{});
        const int dpi = o.dpi.value_or(kDefaultFigureDpi);
        const double pixels = std::round(inches.width * dpi) * std::round(inches.height * dpi);
        if (pixels > kMaxFigurePixels)
            throw FigureUsageError{"--plot-size at --dpi makes more than 100 million pixels"};
        if (std::round(inches.width * dpi) < 1 || std::round(inches.height * dpi) < 1)
            throw FigureUsageError{"--plot-size at --dpi makes less than one pixel"};
        for (const std::string& other : otherFiles)
            if (SameFile(*o.plot, other)) throw FigureUsageError{"--plot must name a file other than " + other};
    }
}

std::optional<FigurePlan> PlanFigure(const FigureOptions& o, const AnalysisState& s, const GraphFormState& g,
                                     JsonReport* json) {
    if (!o.plot && !o.smooth) return std::nullopt;
    // The view on a copy: the run's own chart state stays as the models left it.
    GraphFormState view = g;
    const std::int16_t code = o.view.value_or(o.smooth ? kViewResidualsVsX : kViewData);
    view.PlotView = code;
    FillChartData(s, view, code);
    if (o.smooth) {
        const ViewSmooth smooth = SmoothView(view, o.smoothF.value_or(kLowessSpan));
        if (json) json->SetLowess(ViewName(code), smooth);
        AppendSmoothSeries(view, smooth);
    }
    if (!o.plot) return std::nullopt;
    FigurePlan plan = ViewFigure(s, view, o.smooth);
    view = GraphFormState();  // the table lives on in the plan
    plan.format = *FigureFormatOf(*o.plot);
    plan.inches = o.inches.value_or(FigureInches{});
    plan.dpi = o.dpi.value_or(kDefaultFigureDpi);
    return plan;
}

int RunFigureOptions(const FigureOptions& o, const AnalysisState& s, const GraphFormState& g, JsonReport* json,
                     const std::string& path, const std::string& shownPath,
                     const std::function<void(const std::string&)>& detail) {
    std::optional<FigurePlan> plan = PlanFigure(o, s, g, json);
    if (!plan) return 0;
    plan->path = path;
    std::string error;
    if (WriteFigurePlan(*plan, error) != 0) {
        detail("cannot write " + shownPath + ": " + error);
        return 1;
    }
    return 0;
}

}  // namespace vorlant
