// Runs two independent tasks side by side.
#pragma once

#include <exception>
#include <system_error>
#include <thread>

namespace vorlant {

// Runs `first` on a helper thread and `second` on this one; when no thread can
// be started, runs both here, one after the other. Returns once both have
// ended; an exception of either task (the first's first) then reaches the
// caller instead of ending the process.
template <typename First, typename Second>
void RunBoth(First&& first, Second&& second) {
    std::exception_ptr firstError;
    std::exception_ptr secondError;
    auto guardedFirst = [&] {
        try {
            first();
        } catch (...) {
            firstError = std::current_exception();
        }
    };
    std::thread helper;
    try {
        helper = std::thread(guardedFirst);
    } catch (const std::system_error&) {
        guardedFirst();
    }
    try {
        second();
    } catch (...) {
        secondError = std::current_exception();
    }
    if (helper.joinable()) helper.join();
    if (firstError) std::rethrow_exception(firstError);
    if (secondError) std::rethrow_exception(secondError);
}

}  // namespace vorlant
