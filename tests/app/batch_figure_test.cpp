// vorlant-batch --plot and --smooth: the figure files as files (SVG text and
// shapes, PNG pixels and resolution, one vector PDF page), the smooth in the
// JSON document, and the wrong arguments that must leave nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "numeric/lowess.h"
#include "test_files.h"

namespace vorlant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Carries how one run of the tool ended: its exit status and the text it wrote to standard error.
// The status stays at -1 unless the shell exited normally, so such a run matches none of the
// statuses the tests expect.
struct Outcome {
    int status = -1;
    std::string err;
};

// No display and no platform choice: the tool must find its own way.
Outcome Batch(const TempDir& dir, const std::string& args, const std::string& before = "true") {
    // The captured text lives in the test's own folder, so a listing of that folder also holds
    // stderr.txt.
    const std::string err = dir.file("stderr.txt");
    // The string before runs in the same shell as the tool, so a trap or ulimit set there is
    // inherited by the tool. The && chain means that a failing cd or before gives a nonzero status
    // without starting the tool. args is left unquoted so that the shell splits it into separate
    // arguments.
    const std::string cmd = "cd '" + dir.path().string() + "' && " + before +
                            " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C '" + VORLANT_BATCH +
                            "' " + args + " >/dev/null 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked before it can
    // be compared with 0, 1 or 2.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(err)};
}

// Returns what a command prints on standard output and drops its exit status. If the pipe cannot
// be opened the result is an empty string. The callers add 2>&1, so an error message from the
// command shows up in the text of the failing check.
std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t got;
        while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
        pclose(p);
    }
    return out;
}

// Points on a rising line with a wave, X distinct and evenly spread.
void WriteInput(const TempDir& dir, int points) {
    // The two header names come back later as the axis titles "X: Flow" and "Y: Load".
    std::string text = "Flow\tLoad\r\n";
    for (int i = 1; i <= points; ++i) {
        // SmoothGoesIntoTheJsonDocument computes the same formula again, so the two must change
        // together. For i = 3 the row is x = 3 and y = 6 + 5 sin(1), about 10.207.
        const double x = i, y = 2.0 * i + 5.0 * std::sin(i / 3.0);
        text += std::to_string(x) + "\t" + std::to_string(y) + "\r\n";
    }
    WriteFile(dir.file("input.txt"), text);
}

// Collects the content of each text element that holds plain characters only, with &lt; and &amp;
// turned back into the characters they stand for, so the tests can compare against titles such as
// "X & Y".
std::vector<std::string> SvgTexts(const std::string& svg) {
    std::vector<std::string> texts;
    const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
        std::string t = (*it)[1];
        // &lt; is decoded before &amp;. In the other order an escaped "&amp;lt;" would first
        // become "&lt;" and then wrongly "<".
        for (std::size_t p; (p = t.find("&lt;")) != std::string::npos;) t.replace(p, 4, "<");
        for (std::size_t p; (p = t.find("&amp;")) != std::string::npos;) t.replace(p, 5, "&");
        texts.push_back(t);
    }
    return texts;
}

// The search moves on by one character after each hit. The tags counted here start with "<" and
// hold no second one, so hits cannot overlap.
std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Polylines drawn with a pen of the colour.
std::size_t StrokesIn(const std::string& svg, const std::string& colour) {
    std::size_t n = 0;
    const std::string pen = "stroke=\"" + colour + "\"";
    // Looks at each group's opening tag for the pen colour and counts the polylines from there to
    // the first closing tag. This relies on the pen being set on the group that directly holds the
    // polylines, not on an outer one.
    for (std::size_t g = svg.find("<g "); g != std::string::npos; g = svg.find("<g ", g + 1)) {
        const std::size_t head = svg.find('>', g), end = svg.find("</g>", g);
        if (svg.substr(g, head - g).find(pen) == std::string::npos) continue;
        n += Count(svg.substr(head, end - head), "<polyline");
    }
    return n;
}

std::uint32_t BigEndian(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended over the higher
    // bits. The bytes 00 00 02 80 give 2 * 256 + 128 = 640.
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Matches a whole text element, not a part of one, so "Data" is not satisfied by a longer label
// that contains it.
bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

#ifdef VORLANT_FIGURES
// A constant instead of an #ifdef around the tests keeps their bodies compiled in both kinds of
// build.
constexpr bool kFigures = true;
#else
constexpr bool kFigures = false;
#endif

// A skip raised in SetUp keeps the test body from running, so each test on this fixture is skipped
// when the figure layer is not built in.
class BatchFigure : public testing::Test {
protected:
    void SetUp() override {
        if (!kFigures) GTEST_SKIP() << "built without the Qt layer";
    }
};

TEST_F(BatchFigure, SvgKeepsItsTextsAndDrawsEachPointAsAShape) {
    TempDir dir;
    const int points = 40;
    WriteInput(dir, points);
    struct Case {
        const char* view;
        std::vector<std::string> texts;  // caption, plot title, axis titles, legend
        std::size_t lines;               // joined series
    };
    // The view string is spliced in after --plot-view, so it can carry further options, as
    // "residuals-x --smooth" does. The Cunnane view has no joined series and expects zero red
    // strokes.
    const Case cases[] = {
        {"data", {"Data", "X & Y", "X: Flow", "Y: Load", "K-T Line"}, 1},
        {"residuals-x --smooth", {"Residuals vs X", "X & Y", "X: Flow", "Y: Residuals from K-T Line", "ei Residuals", "LOWESS"}, 1},
        {"residuals-cunnane", {"Cunnane PP", "Y: Residuals", "Cunnane Plotting-Position Percentiles", "ei Percentiles"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const Outcome r = Batch(dir, std::string("input.txt results.txt --plot fig.svg --plot-view ") + c.view);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string svg = ReadFile(dir.file("fig.svg"));
        const auto texts = SvgTexts(svg);
        for (const auto& t : c.texts) EXPECT_TRUE(Has(texts, t)) << t;
        // Its size in the units of the page: 6.4 x 4.8 inches.
        EXPECT_NE(svg.find(R"(width="162.56mm" height="121.92mm")"), std::string::npos);
        // Vector: no picture inside; one circle per point (each on a pixel
        // of its own here) and one for the legend's marker.
        EXPECT_EQ(Count(svg, "<image"), 0u);
        // With 40 points this is 41 circles.
        EXPECT_EQ(Count(svg, "<circle"), static_cast<std::size_t>(points) + 1);
        // A joined series (the second, red) is stroked once in the plot and
        // once in the legend.
        EXPECT_EQ(StrokesIn(svg, "#d62728"), 2 * c.lines);
    }
}

TEST_F(BatchFigure, NondetectsGetTheirMarkersAndTheAtsLineWithLegends) {
    TempDir dir;
    std::string text = "Flow\tLoad\r\n";
    // Every fourth row is a nondetect, written as "<" and its limit: i = 4 gives "<14", while i =
    // 5 gives the plain value 12. That makes 10 nondetects among 40 rows.
    for (int i = 1; i <= 40; ++i)
        text += std::to_string(i) + "\t" + (i % 4 == 0 ? "<" + std::to_string(i + 10) : std::to_string(2 * i + i % 3)) +
                "\r\n";
    WriteFile(dir.file("input.txt"), text);
    const Outcome r = Batch(dir, "input.txt results.txt --nondetects --plot fig.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = ReadFile(dir.file("fig.svg"));
    const auto texts = SvgTexts(svg);
    for (const char* t : {"Data", "K-T Line", "Nondetects (<limit)", "ATS Line"}) EXPECT_TRUE(Has(texts, t)) << t;
    // The ATS line in its own colour, in the plot and in the legend.
    EXPECT_EQ(StrokesIn(svg, "#1e8c3c"), 2u);
}

TEST_F(BatchFigure, ManyPointsKeepOneShapePerPixel) {
    // 20,000 points on a one-inch figure at 100 dpi: at most one marker per
    // pixel of its 100 x 100.
    TempDir dir;
    WriteInput(dir, 20000);
    const Outcome r = Batch(dir, "input.txt results.txt --plot many.svg --plot-size 1x1 --dpi 100");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t circles = Count(ReadFile(dir.file("many.svg")), "<circle");
    // The lower bound keeps the upper one from passing on a figure with no markers at all.
    EXPECT_GT(circles, 10u);
    // One circle for each input row would be at least 20,000 and break this bound of 10,000.
    EXPECT_LE(circles, 100u * 100u);
}

TEST_F(BatchFigure, PngHasInchesTimesDpiPixelsAndRecordsItsDpi) {
    TempDir dir;
    WriteInput(dir, 30);
    struct Case {
        const char* args;
        std::uint32_t width, height, dpi;
    };
    // The case without arguments pins the defaults: 6.4 x 4.8 inches at 100 dpi is 640 x 480. In
    // the third, 3.5 x 300 = 1050 and 2 x 300 = 600. The last also shows that a capital X is taken
    // as the separator.
    const Case cases[] = {
        {"", 640, 480, 100},
        {"--dpi 300", 1920, 1440, 300},
        {"--plot-size 3.5x2 --dpi 300", 1050, 600, 300},
        {"--plot-size 8X6 --dpi 72", 576, 432, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Batch(dir, std::string("input.txt results.txt --plot fig.png ") + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string png = ReadFile(dir.file("fig.png"));
        // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the fixed offsets read
        // below lie inside the string.
        ASSERT_GT(png.size(), 33u);
        ASSERT_EQ(png.substr(1, 3), "PNG");
        // The width follows the signature, the chunk length and the chunk type (8 + 4 + 4 = 16),
        // and the height comes 4 bytes later.
        EXPECT_EQ(BigEndian(png, 16), c.width);
        EXPECT_EQ(BigEndian(png, 20), c.height);
        const std::size_t phys = png.find("pHYs");
        ASSERT_NE(phys, std::string::npos);
        // pHYs stores whole pixels per metre, so the dpi comes back only after rounding: 300 dpi
        // is stored as 11811, and 11811 * 0.0254 = 299.9994. The two densities follow the four
        // type letters, then the unit byte.
        EXPECT_EQ(std::lround(BigEndian(png, phys + 4) * 0.0254), static_cast<long>(c.dpi));
        EXPECT_EQ(std::lround(BigEndian(png, phys + 8) * 0.0254), static_cast<long>(c.dpi));
        EXPECT_EQ(png[phys + 12], 1);  // per metre
    }
}

TEST_F(BatchFigure, PdfIsOneVectorPageOfTheGivenSize) {
    TempDir dir;
    WriteInput(dir, 30);
    const Outcome r = Batch(dir, "input.txt results.txt --plot fig.pdf --plot-size 5x4 --dpi 150");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string info = Shell("pdfinfo '" + dir.file("fig.pdf") + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\n)"))) << info;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) << info;
    // PDF pages are measured in points, 72 to the inch, so the page is 360 x 288 whatever the dpi.
    EXPECT_NEAR(std::stod(size[1]), 5 * 72, 1.0);
    EXPECT_NEAR(std::stod(size[2]), 4 * 72, 1.0);
    // No picture on the page: markers and text are drawn, not pasted.
    const std::string images = Shell("pdfimages -list '" + dir.file("fig.pdf") + "' 2>&1");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the two heading lines
    const std::string text = Shell("pdftotext '" + dir.file("fig.pdf") + "' - 2>&1");
    for (const char* t : {"X: Flow", "Y: Load", "K-T Line"}) EXPECT_NE(text.find(t), std::string::npos) << t;
}

TEST_F(BatchFigure, SmoothGoesIntoTheJsonDocument) {
    TempDir dir;
    WriteInput(dir, 50);
    struct Case {
        const char* args;
        const char* view;
        double f;
    };
    // The first case gives neither a fraction nor a view and so pins the defaults, 2/3 and
    // residuals-x. Neither case asks for a figure: --json alone is enough for --smooth.
    const Case cases[] = {
        {"--smooth", "residuals-x", 2.0 / 3.0},
        {"--smooth --smooth-f 0.3 --plot-view residuals-fitted", "residuals-fitted", 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Batch(dir, std::string("input.txt results.txt --json run.json ") + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = nlohmann::ordered_json::parse(ReadFile(dir.file("run.json")));
        const auto& l = doc.at("lowess");
        std::vector<std::string> keys;
        for (const auto& [k, v] : l.items()) keys.push_back(k);
        // ordered_json keeps the keys as they stand in the file, so this checks their order as
        // well as their names.
        EXPECT_EQ(keys, (std::vector<std::string>{"view", "f", "iterations", "delta", "x", "y"}));
        EXPECT_EQ(l["view"], c.view);
        EXPECT_DOUBLE_EQ(l["f"].get<double>(), c.f);
        EXPECT_EQ(l["iterations"], 3);
        const auto x = l["x"].get<std::vector<double>>(), y = l["y"].get<std::vector<double>>();
        ASSERT_EQ(x.size(), 50u);
        ASSERT_EQ(y.size(), 50u);
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
        // The delta is one hundredth of the x range: for X from 1 to 50 it is 0.49.
        EXPECT_NEAR(l["delta"].get<double>(), 0.01 * (x.back() - x.front()), 1e-9 * (1 + std::fabs(x.back())));
        // The residuals of the line, smoothed here again.
        const auto& line = doc.at("one_line_models").at(0);
        const double slope = line["slope"], intercept = line["intercept"];
        std::vector<double> px, res;
        for (int i = 1; i <= 50; ++i) {
            // Y is rounded to single precision before the residual is taken. X needs no rounding,
            // as whole numbers up to 50 are exact in a float.
            const double xi = i, yi = static_cast<float>(2.0 * i + 5.0 * std::sin(i / 3.0));
            const double fitted = intercept + slope * xi;
            px.push_back(std::string(c.view) == "residuals-x" ? xi : fitted);
            res.push_back(yi - fitted);
        }
        // With a falling line the fitted values run downwards. They are evenly ordered either way,
        // so reversing both vectors together gives ascending x, as in the document, and keeps each
        // residual with its own x.
        if (px.front() > px.back()) {
            std::reverse(px.begin(), px.end());
            std::reverse(res.begin(), res.end());
        }
        const auto expected = Lowess(px, res, c.f, 3, 0.01 * (px.back() - px.front()));
        for (std::size_t i = 0; i < 50; ++i) {
            EXPECT_NEAR(x[i], px[i], 1e-3 * (1 + std::fabs(px[i]))) << i;
            EXPECT_NEAR(y[i], expected[i], 1e-3) << i;
        }
    }
}

TEST_F(BatchFigure, WrongArgumentsWriteNothing) {
    TempDir dir;
    WriteInput(dir, 30);
    // The cases cover malformed or out-of-range values, an image of 240,000 pixels a side, an
    // unsupported file type, options that lack the one they depend on, a figure path that is also
    // the input or the results, and an option without its value.
    const char* cases[] = {
        "--plot fig.png --plot-view scatter",
        "--plot fig.png --plot-size 6.4",
        "--plot fig.png --plot-size 6.4x",
        "--plot fig.png --plot-size 0x4",
        "--plot fig.png --plot-size -2x4",
        "--plot fig.png --plot-size 6,4x4,8",
        "--plot fig.png --plot-size 100x100 --dpi 2400",
        "--plot fig.png --dpi 0",
        "--plot fig.png --dpi 96.5",
        "--plot fig.jpg",
        "--plot fig.png --plot-view data --smooth",
        "--plot fig.png --smooth-f 0.5",
        "--plot fig.png --smooth --smooth-f 0",
        "--plot fig.png --smooth --smooth-f 1.5",
        "--plot-size 4x3",
        "--smooth",
        "--plot input.txt",
        "--plot results.txt",
        "--plot fig.png --plot-view",
    };
    // All cases share one folder, so a file left behind by one would also fail those after it.
    // Status 2 stands for wrong usage, as opposed to 1 for a file that cannot be written.
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const Outcome r = Batch(dir, std::string("input.txt results.txt ") + c);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir.file("fig.png")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("fig.jpg")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("results.txt")));
    }
}

TEST_F(BatchFigure, AFigureThatCannotBeWrittenLeavesNoFile) {
    TempDir dir;
    WriteInput(dir, 30);
    // A folder that is not there.
    Outcome r = Batch(dir, "input.txt results.txt --plot missing/fig.svg");
    EXPECT_EQ(r.status, 1);
    // The message gives the full path although the argument was relative.
    EXPECT_NE(r.err.find("cannot write " + dir.file("missing/fig.svg")), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // A full disk, as a file-size limit: the PNG at 300 dpi is far larger
    // than the results. An older figure and older results stay as they
    // were, and no temporary is left beside them.
    WriteFile(dir.file("fig.png"), "older");
    WriteFile(dir.file("results.txt"), "earlier\r\n");
    // Ignoring XFSZ, which the tool inherits, turns a write past the limit into an error it can
    // report; otherwise the signal would end the process.
    r = Batch(dir, "input.txt results.txt --plot fig.png --dpi 300", "trap '' XFSZ && ulimit -f 40");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write " + dir.file("fig.png")), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir.file("fig.png")), "older");
    EXPECT_EQ(ReadFile(dir.file("results.txt")), "earlier\r\n");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    // Directory iteration has no set order, so the names are sorted before the comparison.
    // stderr.txt comes from Batch itself.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fig.png", "input.txt", "results.txt", "stderr.txt"}));
    // A FIFO or a link to one is neither opened nor replaced.
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0666), 0);
    // Both names exist in each round of the loop, so each run is checked against the FIFO and the
    // link alike.
    std::filesystem::create_symlink(dir.file("fifo.png"), dir.file("link.png"));
    for (const char* target : {"fifo.png", "link.png"}) {
        r = Batch(dir, std::string("input.txt results.txt --plot ") + target);
        EXPECT_EQ(r.status, 1) << target << "\n" << r.err;
        // For the link, the message names the link's own path and not the FIFO behind it.
        EXPECT_NE(r.err.find("cannot write " + dir.file(target) + ": "), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.png")));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.png")));
        EXPECT_EQ(ReadFile(dir.file("results.txt")), "earlier\r\n");
    }
}

}  // namespace
}  // namespace vorlant
