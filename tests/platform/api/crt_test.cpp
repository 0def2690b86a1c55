/*
 * Pins the behaviour of the crt helpers: a seeded pseudo-random generator that all threads share,
 * MulDiv's rounded scaling with -1 for errors, and the atoi and ParseInt text-to-int parsers. Each
 * test either checks a fixed table of inputs against their results, or records one run of the
 * generator and compares it with a replay after reseeding.
 */
#include "platform/api/crt.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The five values are fixed for seed 1, so any change to the generator's step or to its output
// scaling shows up here.
TEST(CrtRandTest, SeedOneGivesTheKnownSequence)
{
    crt::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int value : expected)
        EXPECT_EQ(crt::rand(), value);
}

// Reseeding with the same value must restart the identical sequence, and every draw must stay
// within 0..RAND_MAX_VALUE.
TEST(CrtRandTest, ReseedingRepeatsTheSequenceAndStaysInRange)
{
    crt::srand(12345);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(crt::rand());
        ASSERT_GE(first.back(), 0);
        ASSERT_LE(first.back(), crt::RAND_MAX_VALUE);
    }
    crt::srand(12345);
    for (const int value : first)
        EXPECT_EQ(crt::rand(), value);
}

TEST(CrtRandTest, ConcurrentCallersShareOneSequence)
{
    // Four threads draw 1000 numbers each: together they take exactly the first
    // 4000 steps of the sequence, none lost or repeated.
    crt::srand(7);
    std::vector<int> expected;
    for (int i = 0; i < 4000; ++i)
        expected.push_back(crt::rand());
    // Reseeding puts the generator back where the expected list started, so together the threads
    // draw exactly those 4000 values.
    crt::srand(7);
    std::vector<std::vector<int>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& out : drawn)
        threads.emplace_back([&out] {
            for (int i = 0; i < 1000; ++i)
                out.push_back(crt::rand());
        });
    for (auto& t : threads)
        t.join();
    std::vector<int> all;
    for (const auto& out : drawn)
        all.insert(all.end(), out.begin(), out.end());
    // The threads interleave unpredictably, so only the sorted collections are compared; a lost or
    // duplicated step would still change them.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST(CrtMulDivTest, Table)
{
    struct Case
    {
        int a, b, c, expected;
    };
    // The rows pin round-half-away-from-zero for every mix of signs, e.g. 3 * 1 / 2 = 1.5 gives 2
    // and -1.5 gives -2, and they expect -1 whenever the divisor is zero or the rounded quotient
    // leaves the int range.
    const Case cases[] = {
        {10, 96, 72, 13},                     // 13.33 -> 13
        {10, 120, 72, 17},                    // 16.67 -> 17
        {3, 1, 2, 2},                         // 1.5 rounds away from zero
        {-3, 1, 2, -2},                       // -1.5 rounds away from zero
        {3, -1, 2, -2},                       //
        {3, 1, -2, -2},                       //
        {-3, -1, -2, -2},                     //
        {1, 1, 3, 0},                         //
        {2, 1, 3, 1},                         //
        {5, 7, 0, -1},                        // division by zero
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // 64-bit intermediate product
        {INT_MAX, 2, 1, -1},                  // result out of range
        {INT_MIN, 1, 1, -1},                  // |result| beyond INT_MAX
        {INT_MIN, -1, 1, -1},                 //
        {INT_MIN, 1, 2, INT_MIN / 2},         //
        {0, 5, 3, 0},                         //
    };
    for (const auto& c : cases)
        EXPECT_EQ(crt::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(CrtAtoiTest, Table)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Parsing skips leading blanks and takes one sign only if it sits directly before the digits.
    // It stops at the first non-digit and saturates at INT_MAX or INT_MIN, so "0x1F" yields the 0
    // read before the 'x'.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  \t42", 42},
        {"42abc", 42},
        {"-17", -17},
        {"+17", 17},
        {"- 1", 0},
        {"--1", 0},
        {"007", 7},
        {"12/31", 12},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"0x1F", 0},
    };
    for (const auto& c : cases) {
        // Both overloads, the narrow view and the QString, must agree on every row.
        EXPECT_EQ(crt::atoi(std::string_view(c.text)), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(crt::atoi(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
    }
}

// Unlike atoi, ParseInt uses its return value to report whether any digits were read, and it
// writes 0 to the output when none were.
TEST(CrtAtoiTest, ParseIntTellsZeroFromNoNumber)
{
    int value = -1;
    EXPECT_TRUE(crt::ParseInt(u" 0", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(crt::ParseInt(u"x1", value));
    EXPECT_EQ(value, 0);
    // Full-width digits are not digits.
    EXPECT_FALSE(crt::ParseInt(u"\uFF11", value));
}

} // namespace
