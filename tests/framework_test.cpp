#include "tests/harness.h"

#include <gtest/gtest.h>

TEST(Framework, BytesAvailable)
{
    dissect_context ctx{};
    uint8_t buf[8] = {};
    ctx.snapend = buf + 8;
    EXPECT_TRUE(bytes_available(&ctx, buf, 8));
    EXPECT_TRUE(bytes_available(&ctx, buf + 8, 0));
    EXPECT_FALSE(bytes_available(&ctx, buf + 1, 8));
    EXPECT_FALSE(bytes_available(&ctx, buf, ~size_t(0)));
}

TEST(Framework, Readers)
{
    const uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(get_be16(b), 0x0102);
    EXPECT_EQ(get_be24(b), 0x010203u);
    EXPECT_EQ(get_be32(b), 0x01020304u);
    EXPECT_EQ(get_be64(b), 0x0102030405060708ull);
    EXPECT_EQ(get_le16(b), 0x0201);
    EXPECT_EQ(get_le32(b), 0x04030201u);
    EXPECT_EQ(get_le64(b), 0x0807060504030201ull);
}

// A reader that runs past the captured bytes must stop the checked build
// loudly, even though the memory behind the capture is valid.
TEST(CheckedReads, ReadPastTheCaptureAborts)
{
#ifdef PACSIFT_CHECKED
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The capture starts one byte into the storage, so that the byte before
    // it is memory the test may point at.
    static uint8_t storage[17] = {};
    uint8_t *const buf = storage + 1;
    static dissect_context ctx{};
    ctx.packet_start = buf;
    ctx.snapend = buf + 10;
    checked_context = &ctx;
    EXPECT_EQ(get_be16(buf + 8), 0);
    EXPECT_DEATH(get_be16(buf + 9), "checked read fault: get_be16 of 2 byte\\(s\\) at offset 9 outside the captured bytes \\[0, 10\\)");
    EXPECT_DEATH(get_be32(buf + 8), "get_be32");
    EXPECT_DEATH(get_u8(buf - 1), "get_u8");
    uint8_t out[8];
    EXPECT_DEATH(get_bytes(out, buf + 4, 7), "get_bytes");
    checked_context = nullptr;
#else
    GTEST_SKIP() << "byte reads are checked only in the checked build";
#endif
}
