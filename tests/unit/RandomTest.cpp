// The game's generator draws the C library's sequence for the same seed (so the default level
// is laid out as it always was), restarts on a new seed, and two generators never share state.

#include <gtest/gtest.h>

#include <cstdlib>

#include "demo/Random.h"

TEST(Random, DrawsTheCLibrarysSequenceForEverySeed) {
    for (unsigned seed : {1u, 0u, 2u, 42u, 123456789u, 4000000000u}) {
        std::srand(seed);
        Engine::Random random(seed);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(random.Next(), std::rand()) << "seed " << seed << ", draw " << i;
    }
}

TEST(Random, ReseedingRestartsTheSequenceAndGeneratorsAreIndependent) {
    Engine::Random a(7), b(7);
    const int first = a.Next(), second = a.Next();
    EXPECT_EQ(b.Next(), first) << "a's draws moved b";
    a.Seed(7);
    EXPECT_EQ(a.Next(), first);
    EXPECT_EQ(a.Next(), second);
    EXPECT_EQ(a.GetSeed(), 7u);
    Engine::Random other(8);
    EXPECT_NE(other.Next(), first);
}

TEST(Random, BelowStaysInRange) {
    Engine::Random random(3);
    int seen[6] = {};
    for (int i = 0; i < 6000; ++i) {
        const int value = random.Below(6);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        ++seen[value];
    }
    for (int count : seen)
        EXPECT_GT(count, 800) << "a value of 0 … 5 is hardly ever drawn";
}
