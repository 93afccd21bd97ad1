// The figures of a study: one per data set, named after it in the output
// folder, all drawn on the thread that made the server (Qt's widgets live on
// one thread), which starts Qt on the first figure only.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "model/figure_plan.h"

namespace vorlant {

// The figure file of a data set: "<file base>.<name given to --plot>", e.g.
// North_TP.residuals.svg for --plot residuals.svg.
std::string StudyFigureName(const std::string& fileBase, const std::string& plotName);

class FigureServer {
public:
    FigureServer();
    ~FigureServer();  // ends Qt when it was started
    FigureServer(const FigureServer&) = delete;
    FigureServer& operator=(const FigureServer&) = delete;

    // From any thread: the figure written on the serving thread (at once
    // when called there). 0, or 1 with the reason in `error`.
    int Write(const FigurePlan& plan, std::string& error);

    // On the serving thread: writes the figures asked for until finished()
    // is true, calling it at least every fifth of a second.
    void Serve(const std::function<bool()>& finished);
    // Tells Serve to look at `finished` now rather than at its next tick:
    // a worker that has run out of data sets calls it.
    void Wake();

private:
    struct Request {
        const FigurePlan* plan;
        std::string* error;
        int status = -1;
    };
    int WriteHere(const FigurePlan& plan, std::string& error);

    std::thread::id server_;
    std::mutex mutex_;
    std::condition_variable asked_, answered_;
    std::deque<Request*> queue_;
    bool started_ = false;
    bool woken_ = false;
};

}  // namespace vorlant
