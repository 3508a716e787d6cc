#include "checksum/checksum.h"
#include "tests/builders.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The checksum of the whole byte string, host order, by the plain RFC 1071
// rule of the test builders.
uint16_t reference(const uint8_t *p, size_t n) { return test_checksum(p, n); }

uint16_t sum_of(std::initializer_list<checksum_vector> ranges)
{
    return ntohs(internet_checksum(ranges.begin(), int(ranges.size())));
}

} // namespace

TEST(InternetChecksum, Ipv4HeaderVerifiesAndShouldBe)
{
    bytes h = ipv4(17, {192, 0, 2, 1}, {198, 51, 100, 7}, 100);
    checksum_vector v{h.data(), 20};
    EXPECT_EQ(internet_checksum(&v, 1), 0);

    uint16_t correct = get_be16(&h[10]);
    h[8] ^= 0x01; // TTL changed after the checksum was computed
    uint16_t computed = internet_checksum(&v, 1);
    EXPECT_NE(computed, 0);
    bytes fixed = h;
    set16(fixed, 10, 0);
    uint16_t sender = test_checksum(fixed.data(), 20);
    EXPECT_EQ(checksum_should_be(get_be16(&h[10]), computed), sender);
    EXPECT_NE(sender, correct);
}

TEST(InternetChecksum, SplitRangesAndOddAddressesMatchOneRange)
{
    // Aligned storage so that offsets pick odd and even start addresses.
    alignas(16) uint8_t buf[300];
    for (size_t i = 0; i < sizeof buf; ++i)
        buf[i] = uint8_t(i * 37 + 11);

    // Lengths around the 32- and 8-byte unrolled loops.
    const unsigned lengths[] = {1, 2, 3, 7, 8, 9, 31, 32, 33, 63, 65, 257};
    for (unsigned start = 0; start < 4; ++start) {
        for (unsigned len : lengths) {
            const uint8_t *p = buf + start;
            uint16_t want = reference(p, len);
            SCOPED_TRACE(testing::Message() << "start " << start << " length " << len);
            EXPECT_EQ(sum_of({{p, int32_t(len)}}), want);
            for (unsigned cut = 0; cut <= len; ++cut) {
                EXPECT_EQ(sum_of({{p, int32_t(cut)}, {p + cut, int32_t(len - cut)}}), want) << "cut " << cut;
                if (cut + 1 <= len) {
                    // A one-byte middle range and an empty range in between.
                    EXPECT_EQ(sum_of({{p, int32_t(cut)}, {p + cut, 1}, {p, 0}, {p + cut + 1, int32_t(len - cut - 1)}}),
                              want)
                        << "cut " << cut;
                }
            }
        }
    }
    // Lengths 3 and 5 against one 8-byte range, the second range elsewhere
    // in memory at an odd address.
    alignas(4) uint8_t joined[8] = {0x45, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc};
    alignas(4) uint8_t tail[6] = {0, 0x34, 0x56, 0x78, 0x9a, 0xbc};
    EXPECT_EQ(sum_of({{joined, 3}, {tail + 1, 5}}), reference(joined, 8));
}

TEST(InternetChecksum, SingleByteAndEmptyInput)
{
    alignas(2) const uint8_t one[2] = {0x01, 0x00};
    checksum_vector v{one, 1};
    uint16_t r = internet_checksum(&v, 1);
    uint8_t out[2];
    memcpy(out, &r, 2);
    EXPECT_EQ(out[0], 0xfe); // ~(01 00) as it lies in memory
    EXPECT_EQ(out[1], 0xff);

    EXPECT_EQ(internet_checksum(nullptr, 0), 0xffff);
    checksum_vector empty[2] = {{one, 0}, {one, 0}};
    EXPECT_EQ(internet_checksum(empty, 2), 0xffff);
}

TEST(InternetChecksum, LargestRangeDoesNotOverflow)
{
    // 65535 bytes of 0xff sum to the largest partial sums the loops see.
    static uint8_t big[65536];
    memset(big, 0xff, sizeof big);
    for (unsigned start = 0; start < 2; ++start) {
        checksum_vector v{big + start, 65535};
        EXPECT_EQ(ntohs(internet_checksum(&v, 1)), reference(big + start, 65535)) << start;
    }
}

TEST(OsiChecksum, EmptyAndRoundTrip)
{
    uint8_t none[1] = {0};
    EXPECT_EQ(osi_checksum(none, 0, 0), 0xffff);

    // A CLNP-style header: checksum at bytes 7-8.  Once the computed value is
    // stored, both Fletcher sums over the header are 0 modulo 255, and the
    // computation over the stored header gives the stored field again.
    for (unsigned length : {9u, 20u, 51u, 254u}) {
        for (unsigned offset : {0u, 7u, length - 2}) {
            bytes h(length);
            for (unsigned i = 0; i < length; ++i)
                h[i] = uint8_t(0x81 + i * 29);
            h[offset] = h[offset + 1] = 0;
            uint16_t ck = osi_checksum(h.data(), offset, length);
            h[offset] = uint8_t(ck >> 8);
            h[offset + 1] = uint8_t(ck);
            unsigned c0 = 0, c1 = 0;
            for (uint8_t b : h) {
                c0 = (c0 + b) % 255;
                c1 = (c1 + c0) % 255;
            }
            SCOPED_TRACE(testing::Message() << "length " << length << " offset " << offset);
            EXPECT_EQ(c0, 0u);
            EXPECT_EQ(c1, 0u);
            EXPECT_EQ(osi_checksum(h.data(), offset, length), ck);
            EXPECT_NE(ck >> 8, 0); // a 0 byte is written as 255
            EXPECT_NE(ck & 0xff, 0);
        }
    }
}

TEST(Crc10, TableAndCheck)
{
    init_crc10_table(); // stops the program when the table is wrong

    uint8_t zeros[48] = {};
    EXPECT_EQ(crc10_check(0, zeros, 48), 0);
    EXPECT_EQ(crc10_check(0x155, zeros, 0), 0x155);

    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc10_check(0, digits, 9), 0x188);

    // An OAM payload: the CRC over the cell with its CRC field zero, stored
    // in the low 10 bits of the last two bytes, makes the check 0.
    uint8_t cell[48];
    for (int i = 0; i < 48; ++i)
        cell[i] = uint8_t(0x18 + i * 7);
    cell[46] = cell[47] = 0;
    uint16_t crc = crc10_check(0, cell, 48);
    EXPECT_LT(crc, 0x400);
    cell[46] = uint8_t(crc >> 8);
    cell[47] = uint8_t(crc);
    EXPECT_EQ(crc10_check(0, cell, 48), 0);
    cell[10] ^= 0x20;
    EXPECT_NE(crc10_check(0, cell, 48), 0);
}

// Blocks summed as wide words must give what the 16-bit sum gives, on
// random data, all-zero data (which sums to zero, not 0xffff) and data
// whose words sum to a multiple of 0xffff.
TEST(InternetChecksum, WideBlocksMatchTheReference)
{
    alignas(16) static uint8_t buf[4100];
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        for (auto &b : buf) {
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 16);
        }
        unsigned start = round % 4;
        unsigned len = (seed >> 8) % 4096;
        EXPECT_EQ(sum_of({{buf + start, int32_t(len)}}), reference(buf + start, len)) << round;
    }
    // Every short length at every start (the header-sized ranges).
    for (unsigned start = 0; start < 4; ++start)
        for (unsigned len = 0; len <= 64; ++len)
            EXPECT_EQ(sum_of({{buf + start, int32_t(len)}}), reference(buf + start, len)) << start << " " << len;
    memset(buf, 0, sizeof buf);
    EXPECT_EQ(sum_of({{buf, 1024}}), reference(buf, 1024));
    EXPECT_EQ(sum_of({{buf, 20}}), reference(buf, 20));
    memset(buf, 0xff, 20);
    EXPECT_EQ(sum_of({{buf, 20}}), reference(buf, 20));
    memset(buf, 0, 20);
    for (size_t i = 0; i < 64; i += 2) {
        buf[i] = 0xff;
        buf[i + 1] = i < 32 ? 0xff : 0x00;
    }
    EXPECT_EQ(sum_of({{buf, 64}}), reference(buf, 64));
}
