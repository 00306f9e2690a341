// wasm/pow.c, which the WebAssembly build links in place of its C library's
// pow, built here for this processor with hardware FMA, against glibc's pow:
// bit for bit the same, where glibc chooses its FMA code (a processor with
// FMA and AVX2).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" double tvxFusedPow(double x, double y);

namespace {

bool glibcTakesItsFmaCode() { return __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2"); }

// Single-precision bases and exponents, as the evaluator hands them to pow:
// small integers, halves and thirds, and any value, across the range.
struct Inputs {
    std::uint64_t state = 88172645463325252ull;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double single(int low, int high) {
        const auto exponent = static_cast<std::uint32_t>(low + 127 + static_cast<int>(next() % (high - low + 1)));
        return std::bit_cast<float>(exponent << 23 | static_cast<std::uint32_t>(next() & 0x7fffff));
    }
};

TEST(FusedPow, BitForBitGlibcs) {
    if (!glibcTakesItsFmaCode()) GTEST_SKIP() << "glibc takes its code without FMA on this processor";
    Inputs in;
    long differ = 0;
    for (int i = 0; i < 5'000'000; ++i) {
        double base = 0, exponent = 0;
        switch (in.next() % 4) {
            case 0: base = in.single(-10, 20), exponent = static_cast<double>(in.next() % 40) - 10; break;
            case 1: base = in.single(-20, 20), exponent = in.single(-8, 5); break;
            case 2: base = static_cast<double>(in.next() % 100000), exponent = -in.single(-6, 3); break;
            default: base = in.single(-126, 127), exponent = in.single(-3, 3); break;
        }
        if (in.next() % 8 == 0) base = -base;
        const double ours = tvxFusedPow(base, exponent), theirs = std::pow(base, exponent);
        if (std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(theirs) && differ++ < 5) {
            ADD_FAILURE() << std::hexfloat << "pow(" << base << ", " << exponent << "): " << ours << ", glibc "
                          << theirs;
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(FusedPow, WhereTheUnfusedCodeIsOneUnitOff) {
    if (!glibcTakesItsFmaCode()) GTEST_SKIP() << "glibc takes its code without FMA on this processor";
    // emscripten's own pow gives 0x1.f7655664a33acp-2 here, the nearer of
    // the two (so does the compiler, folding a call with constants: the
    // arguments come through volatiles).
    volatile double base = 0x1.2839fp-1, exponent = 0x1.4c3528p+0;
    EXPECT_EQ(tvxFusedPow(base, exponent), 0x1.f7655664a33adp-2);
    EXPECT_EQ(std::pow(base, exponent), 0x1.f7655664a33adp-2);
    for (const auto& [x, y] : {std::pair{-8.0, 1.0 / 3},
                               {0.0, -1.0},
                               {-0.0, -3.0},
                               {2.0, 1024.0},
                               {2.0, -1075.0},
                               {NAN, 0.0},
                               {1.0, NAN},
                               {-2.0, 0.5},
                               {0x1p-1074, 0.5}}) {
        volatile double vx = x, vy = y;
        const double ours = tvxFusedPow(vx, vy), theirs = std::pow(vx, vy);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ours), std::bit_cast<std::uint64_t>(theirs)) << x << " ^ " << y;
    }
}

}  // namespace
