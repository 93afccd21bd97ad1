/*
 * Hands figure requests from other threads to the thread that constructed the server, and blocks
 * each caller until its figure has a status. Write queues the address of a request on its own
 * stack, Serve takes it out and draws it, and one mutex guards the queue, the statuses and the
 * wake flag.
 */
#include "app/study_figure.h"

#include <chrono>

#include "app/batch_figure.h"

namespace vorlant {

std::string StudyFigureName(const std::string& fileBase, const std::string& plotName) {
    return fileBase + "." + plotName;
}

FigureServer::FigureServer() : server_(std::this_thread::get_id()) {}

FigureServer::~FigureServer() {
    if (started_) EndFigureSession();
}

int FigureServer::WriteHere(const FigurePlan& plan, std::string& error) {
    // A failed start leaves started_ false, so the next figure tries again.
    if (!started_) {
        if (BeginFigureSession(error) != 0) return 1;
        started_ = true;
    }
    return WriteFigurePlan(plan, error);
}

int FigureServer::Write(const FigurePlan& plan, std::string& error) {
    if (std::this_thread::get_id() == server_) return WriteHere(plan, error);
    Request r{&plan, &error};
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(&r);
    asked_.notify_one();
    // A status of -1 means unanswered; r has to stay alive until Serve has set it.
    answered_.wait(lock, [&] { return r.status >= 0; });
    return r.status;
}

void FigureServer::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    asked_.notify_one();
}

void FigureServer::Serve(const std::function<bool()>& finished) {
    for (;;) {
        Request* r = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            asked_.wait_for(lock, std::chrono::milliseconds(200), [&] { return !queue_.empty() || woken_; });
            woken_ = false;
            if (!queue_.empty()) {
                r = queue_.front();
                queue_.pop_front();
            }
        }
        // Drawn with the mutex released, so other threads can queue meanwhile.
        if (r) {
            const int status = WriteHere(*r->plan, *r->error);
            std::lock_guard<std::mutex> lock(mutex_);
            r->status = status;
            answered_.notify_all();
        }
        if (finished()) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) return;
        }
    }
}

}  // namespace vorlant
