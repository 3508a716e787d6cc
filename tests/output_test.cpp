// The printer output formatter must agree with the C library on every
// conversion the printers use.
#include "dissect/compose.h"
#include "dissect/dissect.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

// Compares what the printers' output functions write with what snprintf writes for the same
// arguments. Output collects in one shared place that this function empties, calling output_take
// until it returns 0, so a test has to drain it before printing as well as after, or leftovers end
// up in its result. The formatter tests go through context_print, while the composer tests build
// text in pieces and check that it arrives complete and in order relative to direct prints.
static std::string take()
{
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

// Checks both the text and the returned character count. The arguments are evaluated twice, so
// they must have no side effects, and they must not use the names want, wn or n, which the macro's
// own variables would hide. Expected text has to stay under 512 characters, since snprintf cuts it
// there while still returning the full count.
#define EXPECT_SAME_FORMAT(...)                                                                    \
    do {                                                                                           \
        char want[512];                                                                            \
        int wn = snprintf(want, sizeof want, __VA_ARGS__);                                         \
        take();                                                                                    \
        int n = context_print(nullptr, __VA_ARGS__);                                               \
        EXPECT_EQ(take(), want);                                                                   \
        EXPECT_EQ(n, wn);                                                                          \
    } while (0)

TEST(OutputFormat, AgreesWithTheCLibrary)
{
    EXPECT_SAME_FORMAT("plain text");
    EXPECT_SAME_FORMAT("%d %i %u %x %X %o", -42, 7, 4000000000u, 0xbeefu, 0xbeefu, 8u);
    // A sign counts towards the width, so -42 with %05d gives "-0042"; precision counts digits
    // only, so -7 with %8.3d gives four spaces and "-007".
    EXPECT_SAME_FORMAT("[%5d] [%-5d] [%05d] [%+d] [% d] [%.3d] [%8.3d]", 42, 42, -42, 42, 42, 7, -7);
    // The # prefix is left off for zero: %#x gives "0" for 0 and "0xff" for 255.
    EXPECT_SAME_FORMAT("[%02x%02x] [%04x] [%#x] [%#x] [%#o] [%#o]", 0xa, 0xb, 0x1f, 0u, 255u, 0u, 8u);
    EXPECT_SAME_FORMAT("[%s] [%10s] [%-10s] [%.3s] [%.*s] [%*s]", "abc", "abc", "abc", "abcdef", 2, "xyz", 6, "r");
    EXPECT_SAME_FORMAT("[%c] [%3c] [%-3c] [%%]", 'a', 'b', 'c');
    EXPECT_SAME_FORMAT("%ld %lu %lld %llu %lx %zu", -1L, 5UL, -9LL, 18446744073709551615ULL, 0xffUL, size_t(12));
    // The h and hh modifiers narrow an int argument.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    EXPECT_SAME_FORMAT("%hu %hhu %hd %hhx", 70000, 300, 40000, 0x1ff);
#pragma GCC diagnostic pop
    // Zero printed with precision 0 has no digits at all, so the first two brackets are empty and
    // the third holds five spaces.
    EXPECT_SAME_FORMAT("[%.0d] [%.0u] [%5.0x] [%-*d]", 0, 0u, 0u, 4, 3);
    // The smallest int has no positive counterpart, so a formatter that simply negates it would
    // overflow.
    EXPECT_SAME_FORMAT("%d %d", int(-2147483647 - 1), 2147483647);
    EXPECT_SAME_FORMAT("%.2f %g [%8.3e] [%-10.1f] %Lf", 3.14159, 0.5, 12345.678, -2.25, 1.5L);
    // The C library decides how a null pointer looks, so only a comparison with snprintf can state
    // the expected text.
    EXPECT_SAME_FORMAT("%p", static_cast<void *>(nullptr));
}

TEST(OutputFormat, NumbersAtEveryDigitCount)
{
    // The last step multiplies 1000000000 by 10, which wraps to 1410065408; that is above the
    // limit and ends the loop.
    for (uint32_t p = 1; p != 0 && p <= 1000000000u; p *= 10) {
        // These values sit around each change in digit count: for p = 100 they are 99, 100, 101,
        // 199 and 900.
        for (uint32_t v : {p - 1, p, p + 1, 2 * p - 1, 9 * p}) {
            EXPECT_SAME_FORMAT("%u|%d|%x|%08x", v, int(v), v, v);
            EXPECT_SAME_FORMAT("%d", -int(v % 2147483647u));
        }
    }
    // The loop stays below 2147483648, so values using the top bit of 32 are checked here.
    EXPECT_SAME_FORMAT("%u %u %u", 4294967295u, 4000000000u, 0u);
}

TEST(OutputFormat, CountedStringAlone)
{
    // The count is an upper limit: 10 with "ab\0cd" still stops at the zero byte and gives "ab". A
    // negative count means no limit, and 0 gives empty text.
    EXPECT_SAME_FORMAT("%.*s", 3, "abcdef");
    EXPECT_SAME_FORMAT("%.*s", 10, "ab\0cd");
    EXPECT_SAME_FORMAT("%.*s", -1, "whole text");
    EXPECT_SAME_FORMAT("%.*s", 0, "x");
}

// Text composed piece by piece prints as one formatted call would, however
// the pieces fall across the composer's flushes.
TEST(Composer, SameTextAsTheFormatter)
{
    dissect_context ctx{};
    init_dissect_context(&ctx);
    std::string want, got;
    // Round 0 only composes, round 1 adds one 2000-character text in the middle, and round 2 mixes
    // in direct prints.
    for (int round = 0; round < 3; ++round) {
        take();
        composer c;
        compose_begin(c, &ctx);
        std::string expect;
        char piece[64];
        for (int i = 0; i < 200; ++i) {
            // The product wraps at 32 bits and is then shifted by 0 to 31, which yields numbers of
            // many lengths. For i = 1 it is 1327217880, and the piece reads ", seq
            // 1327217880:-17880abbcd8".
            uint32_t v = uint32_t(i) * 2654435761u >> (i % 32);
            compose_literal(c, ", seq ");
            compose_unsigned(c, v);
            compose_literal(c, ":");
            compose_signed(c, -int(v % 100000));
            compose_text(c, i % 3 == 0 ? "192.168.200.201" : "ab");
            compose_hex(c, v & 0xffff, 4);
            snprintf(piece, sizeof piece, ", seq %u:%d%s%04x", v, -int(v % 100000),
                     i % 3 == 0 ? "192.168.200.201" : "ab", v & 0xffff);
            expect += piece;
            if (round == 1 && i == 100) {
                std::string long_text(2000, 'L');
                compose_text(c, long_text.c_str());
                expect += long_text;
            }
            if (round == 2 && i % 50 == 0) {
                // The direct print does not pass through the composer, so held text must go out
                // first or "<50>" would land ahead of it.
                compose_flush(c);
                ctx.print_callback(&ctx, "<%d>", i);
                snprintf(piece, sizeof piece, "<%d>", i);
                expect += piece;
            }
        }
        // A null pointer must come out as "(null)", the same text the expected string gets.
        compose_text(c, nullptr);
        expect += "(null)";
        compose_flush(c);
        EXPECT_EQ(take(), expect) << "round " << round;
    }
}

// What a composer still holds comes out when it leaves its scope (an early
// return needs no flush); printing past held text is stopped in the checked
// build, since the text would come out in the wrong order.
TEST(Composer, FlushedByItsScopeAndCheckedAgainstPrint)
{
    static dissect_context context{};
    init_dissect_context(&context);
    dissect_context *ctx = &context;
    take();
    {
        composer c(ctx);
        compose_literal(c, "a > b: ");
        compose_unsigned(c, 42);
    }
    // No flush was called in the block above; the text is there because the composer's destructor
    // wrote it.
    EXPECT_EQ(take(), "a > b: 42");
    {
        composer c(ctx);
        compose_literal(c, "held");
        compose_flush(c);
        PRINT(" then printed");
    }
    EXPECT_EQ(take(), "held then printed");
#ifdef PACSIFT_CHECKED
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork. The prints inside EXPECT_DEATH happen in that child, so they don't reach this
    // process's output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            composer c(ctx);
            compose_literal(c, "held");
            PRINT("x");
        },
        "printed while a composer holds \"held\"");
    // print_literal is held to the same rule as PRINT, but it stops with a different message.
    EXPECT_DEATH(
        {
            composer c(ctx);
            compose_literal(c, "held");
            print_literal(ctx, "x");
        },
        "checked print order fault");
#endif
    take();
}
