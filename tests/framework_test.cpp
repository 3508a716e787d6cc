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
