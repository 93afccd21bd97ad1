#include "support/run_both.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>


namespace vorlant {
namespace {

TEST(RunBoth, EitherTasksExceptionReachesTheCallerAfterBothEnded) {
    struct Case {
        bool firstThrows, secondThrows;
        const char* expected;  // what the caller catches; nullptr: nothing
    } cases[] = {
        {false, false, nullptr},
        {true, false, "first"},
        {false, true, "second"},
        {true, true, "first"},
    };
    for (const auto& c : cases) {
        std::atomic<int> ended{0};
        auto task = [&](bool fail, const char* name) {
            return [&, fail, name] {
                ++ended;
                if (fail) throw std::runtime_error(name);
            };
        };
        const char* caught = nullptr;
        try {
            RunBoth(task(c.firstThrows, "first"), task(c.secondThrows, "second"));
        } catch (const std::runtime_error& e) {
            caught = e.what() == std::string("first") ? "first" : "second";
        }
        EXPECT_EQ(ended, 2);
        EXPECT_STREQ(caught, c.expected);
    }
}

TEST(RunBoth, MemoryShortageInTheHelperIsThrownHere) {
    EXPECT_THROW(RunBoth([] { throw std::bad_alloc(); }, [] {}), std::bad_alloc);
}

}  // namespace
}  // namespace vorlant
