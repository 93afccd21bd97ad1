/*
 * Registers one test that passes without running any tool.
 */
#include <gtest/gtest.h>
TEST(BatchTool, Placeholder) { SUCCEED(); }
