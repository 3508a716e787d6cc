// Value tables, flag names, masks, durations, bounded strings, the time
// stamp styles, safe packet text and the text-protocol printers.
#include "tests/builders.h"
#include "tests/harness.h"

#include "printers/printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The tests check text helpers directly and printers through the output buffer they share. A
// printing object supplies a context over a block of exactly the captured bytes and empties the
// buffer; a printer then writes to it, and text() takes the result out, so a second call returns
// just what was printed since. Time stamps go through print_packets instead, and stamps() cuts the
// frame's own text off. This function reads the buffer in chunks until output_take returns 0,
// which leaves it empty for the next check.
std::string take_text()
{
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

// A context printing into the output buffer over an exact-size copy of some
// bytes of which the first `captured` count as captured.
struct printing {
    // Value-initialised, so that fields which init_dissect_context might leave alone start as
    // zero.
    dissect_context ctx{};
    // The context points into this block. Resizing it, or copying the object, would leave those
    // pointers aimed at the wrong memory.
    bytes data;

    printing() { init(); }
    // Keeps the smaller of the text's size and `captured`: ("GET", 2) holds just "GE", while the
    // default npos keeps everything. A text with a NUL inside must come as std::string(literal,
    // size), since a plain literal would end at the NUL.
    printing(const std::string &text, size_t captured = std::string::npos)
    {
        // The block is no larger than the capture, so a memory checker can notice a read beyond
        // it.
        size_t n = captured < text.size() ? captured : text.size();
        data.assign(text.begin(), text.begin() + long(n));
        // Has to run before the two pointers are set, so that setting up the context cannot undo
        // them.
        init();
        ctx.packet_start = data.data();
        ctx.snapend = data.data() + data.size();
#ifdef PACSIFT_CHECKED
        // One global pointer serves all objects, so it names the one built last. A test that holds
        // several has to finish with one before it builds the next.
        checked_context = &ctx;
#endif
    }
    ~printing()
    {
#ifdef PACSIFT_CHECKED
        // The context is about to go away; leaving its address in the global would let later code
        // use a dead object.
        checked_context = nullptr;
#endif
    }
    void init()
    {
        init_dissect_context(&ctx);
        // Throws away text that earlier code left in the shared buffer, which would otherwise
        // appear at the front of this result.
        take_text();
    }
    const uint8_t *p() const { return data.data(); }
    std::string text() { return take_text(); }
};

// The values are single bits, so the table serves both the value look-ups and the flag tests. The
// row with a null name ends it.
constexpr value_name_table xyz_names[] = {
    {1, "X"},
    {2, "Y"},
    {4, "Z"},
    {0, nullptr},
};

} // namespace

// ---------------------------------------------------------------------------
// Tables.

TEST(ValueName, FirstMatchOrDefaultFormat)
{
    // Two rows share the value 7 to fix the search order: the earlier one wins.
    constexpr value_name_table dup[] = {{7, "first"}, {7, "second"}, {0, nullptr}};
    EXPECT_STREQ(value_name(dup, nullptr, 7), "first");
    EXPECT_STREQ(value_name(xyz_names, nullptr, 9), "#9");
    // The value is above INT32_MAX, so it shows that the number is formatted as unsigned.
    EXPECT_STREQ(value_name(xyz_names, "unknown (%u)", 4000000000u), "unknown (4000000000)");
    // A null table behaves like an empty one and leads to the default format.
    EXPECT_STREQ(value_name(nullptr, nullptr, 3), "#3");
    // This compares addresses, not text: the result is the table's own string and not a copy.
    EXPECT_EQ(value_name_or_null(xyz_names, 2), xyz_names[1].name);
    EXPECT_EQ(value_name_or_null(xyz_names, 3), nullptr);
    EXPECT_EQ(value_name_or_null(nullptr, 3), nullptr);

    char buf[8];
    EXPECT_EQ(value_name_into(xyz_names, nullptr, 4, buf, sizeof buf), xyz_names[2].name);
    // An unknown value is formatted into the caller's buffer, and that buffer is returned. "type
    // 12345" has 10 characters; 8 bytes hold 7 of them and the NUL.
    EXPECT_EQ(value_name_into(xyz_names, "type %u", 12345, buf, sizeof buf), buf);
    EXPECT_STREQ(buf, "type 12"); // cut to the buffer
}

TEST(ValueName, FourBuffersInRotation)
{
    // Pointers are kept across five calls on purpose. Callers may use up to four results in one
    // statement; the fifth call takes the first buffer again.
    const char *r[5];
    for (int i = 0; i < 5; ++i)
        r[i] = value_name(xyz_names, nullptr, uint32_t(100 + i));
    char line[128];
    snprintf(line, sizeof line, "%s %s %s %s %s", r[0], r[1], r[2], r[3], r[4]);
    // The fifth result has overwritten the first; the other three survive.
    EXPECT_STREQ(line, "#104 #101 #102 #103 #104");
    // Equal addresses prove that the buffer was used again, which equal text alone would not.
    EXPECT_EQ(r[0], r[4]);
}

TEST(FlagNames, SetBitsWithAndWithoutSeparator)
{
    // The tests of 0xffffffff and 0xfffffff7 differ in one bit: with bit 8 clear the row "W" drops
    // out and the zero row comes in. For 9 = 8 + 1 the zero row and "W" match, and bit 1, which
    // has no row, goes unreported. Starting at odd + 1 skips the zero row, so 3 matches nothing
    // and the default format is used.
    constexpr value_name_table odd[] = {{0, "zero"}, {3, "both"}, {8, "W"}, {0, nullptr}};
    struct row {
        const value_name_table *table;
        bool separated;
        const char *fmt;
        uint32_t flags;
        const char *want;
    } rows[] = {
        {xyz_names, true, nullptr, 5, "X, Z"},
        {xyz_names, true, nullptr, 7, "X, Y, Z"},
        {xyz_names, false, nullptr, 3, "XY"},
        {xyz_names, true, "none", 8, "none"},
        {xyz_names, true, nullptr, 8, "#00000008"},
        {xyz_names, false, nullptr, 0, "#00000000"},
        {nullptr, true, "no table", 1, "no table"},
        // A row of several bits never matches; a zero row matches unless all
        // 32 bits are set.
        {odd, true, nullptr, 3, "zero"},
        {odd, true, nullptr, 0xffffffffu, "W"},
        {odd, false, nullptr, 0xfffffff7u, "zero"},
        {odd + 1, false, nullptr, 3, "#00000003"},
        {odd, false, nullptr, 9, "zeroW"},
    };
    for (const row &r : rows) {
        const char *got = r.separated ? flag_names(r.table, r.fmt, r.flags) : flag_names_nosep(r.table, r.fmt, r.flags);
        EXPECT_STREQ(got, r.want) << "flags " << r.flags;
    }
}

TEST(FlagNames, LongResultStaysInItsBuffer)
{
    // Five names of more than 50 characters and four separators come to more than 255, so the
    // joined text cannot fit.
    constexpr value_name_table wide[] = {
        {1, "a-very-long-flag-name-number-one-xxxxxxxxxxxxxxxxxxxxxx"},
        {2, "a-very-long-flag-name-number-two-xxxxxxxxxxxxxxxxxxxxxx"},
        {4, "a-very-long-flag-name-number-three-xxxxxxxxxxxxxxxxxxxx"},
        {8, "a-very-long-flag-name-number-four-xxxxxxxxxxxxxxxxxxxxx"},
        {16, "a-very-long-flag-name-number-five-xxxxxxxxxxxxxxxxxxxxx"},
        {0, nullptr},
    };
    // 31 = 1 + 2 + 4 + 8 + 16 sets the bit of each row.
    const char *got = flag_names(wide, nullptr, 31);
    // 255 characters and the NUL make 256 bytes: the text is cut and still terminated.
    EXPECT_EQ(strlen(got), 255u);
    // rfind from position 0 finds a match at the very start or none, so this checks how the text
    // begins.
    EXPECT_EQ(std::string(got).rfind("a-very-long-flag-name-number-one", 0), 0u);
}

TEST(IndexName, EntryOrDefault)
{
    // The null in the middle is a hole, not an end: index 1 takes the default format while index 2
    // is still found.
    static const char *const names[] = {"zero", nullptr, "two"};
    EXPECT_STREQ(index_name(names, 3, nullptr, 0), "zero");
    EXPECT_STREQ(index_name(names, 3, nullptr, 2), "two");
    EXPECT_STREQ(index_name(names, 3, nullptr, 1), "#1");
    // Index 3 equals the count and is the first one out of range.
    EXPECT_STREQ(index_name(names, 3, nullptr, 3), "#3");
    // A negative index must be caught before it is used to reach into the array, and it is
    // formatted as signed.
    EXPECT_STREQ(index_name(names, 3, "idx %d", -1), "idx -1");
    // Its buffer is its own: a value_name result survives it.
    const char *v = value_name(xyz_names, nullptr, 77);
    index_name(names, 3, nullptr, 99);
    EXPECT_STREQ(v, "#77");
}

TEST(Masks, PrefixLengths)
{
    // A prefix mask is a run of ones from the top bit with zeros after it. A hole (ff00ff00) or a
    // clear top bit (00ffffff, 1) gives -1, while 0 is a valid mask of length 0.
    struct { uint32_t mask; int len; } v4[] = {
        {0, 0}, {0x80000000u, 1}, {0xffffff00u, 24}, {0xfffffffeu, 31}, {0xffffffffu, 32},
        {0xff00ff00u, -1}, {0x00ffffffu, -1}, {1, -1},
    };
    for (auto &r : v4)
        EXPECT_EQ(mask_to_prefix_len(r.mask), r.len) << std::hex << r.mask;

    // Counted byte by byte and, unlike the IPv4 function, without an error result. ffffe000 gives
    // 8 + 8 and 3 bits of e0, so 19. ff80ffff gives 8 + 1 = 9 although more ones follow. In ff12
    // the second byte is not a run of ones from its top, so it adds 0 and the result is 8.
    struct { const char *hex; int len; } v6[] = {
        {"ffffffff ffffffff 00000000 00000000", 64},
        {"ffffffff ffffffff ffffffff ffffffff", 128},
        {"00000000 00000000 00000000 00000000", 0},
        {"ffffe000 00000000 00000000 00000000", 19},
        // Stops after the first byte that is not 0xff; an odd byte adds nothing.
        {"ff80ffff ffffffff ffffffff ffffffff", 9},
        {"ff12ffff ffffffff ffffffff ffffffff", 8},
    };
    for (auto &r : v6)
        EXPECT_EQ(mask6_to_prefix_len(from_hex(r.hex).data()), r.len) << r.hex;
}

TEST(Duration, UnitsLargestFirst)
{
    // Units that come to zero are left out, as in "1w59s". A year is 365 days: 2147483647 less 68
    // * 31536000 leaves 3035647, which is 5 weeks, 3 hours, 14 minutes and 7 seconds. INT32_MIN
    // ends in 8s because its magnitude is one larger, and that magnitude does not fit an int32_t,
    // so plain negation would overflow.
    struct { int32_t seconds; const char *want; } rows[] = {
        {0, "0s"}, {-60, "-1m"}, {31536000, "1y"}, {3725, "1h2m5s"}, {90061, "1d1h1m1s"},
        {604800 + 59, "1w59s"}, {INT32_MAX, "68y5w3h14m7s"}, {INT32_MIN, "-68y5w3h14m8s"},
    };
    for (auto &r : rows) {
        // Built anew for each row, so that a failed row cannot leave text for the next one.
        printing out;
        print_duration(&out.ctx, r.seconds);
        EXPECT_EQ(out.text(), r.want) << r.seconds;
    }
}

TEST(BoundedStrings, CopyAndAppendLikeTheBsdFunctions)
{
    char buf[8];
    // The result is the length of the source, not what was stored. A result of at least the buffer
    // size tells the caller that the text was cut, as with 10 against 8 below.
    EXPECT_EQ(bounded_copy(buf, "abc", sizeof buf), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(bounded_copy(buf, "abcdefghij", sizeof buf), 10u);
    EXPECT_STREQ(buf, "abcdefg");
    // A mark that must survive: with size 0 nothing may be written, not even the NUL.
    buf[0] = 'q';
    EXPECT_EQ(bounded_copy(buf, "xyz", 0), 3u);
    EXPECT_EQ(buf[0], 'q');

    bounded_copy(buf, "ab", sizeof buf);
    // The result is the length the joined text would need, here 2 + 2.
    EXPECT_EQ(bounded_append(buf, "cd", sizeof buf), 4u);
    EXPECT_STREQ(buf, "abcd");
    // 4 + 6 = 10 does not fit in 8 bytes, so three of the six characters are added and the NUL
    // takes the last byte.
    EXPECT_EQ(bounded_append(buf, "efghij", sizeof buf), 10u);
    EXPECT_STREQ(buf, "abcdefg");
    // No NUL within size: nothing is written, the result counts size.
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(bounded_append(full, "xy", sizeof full), 6u);
    // The last byte is still 'd', so no terminator was forced into the full buffer.
    EXPECT_EQ(full[3], 'd');
}

// ---------------------------------------------------------------------------
// Time.

TEST(TimeOfDay, BothPrecisions)
{
    // The first argument picks the unit of the fraction: 0 for six digits, 1 for nine. 3725
    // seconds are 1 hour, 2 minutes and 5 seconds.
    EXPECT_STREQ(format_time_of_day(0, 3725, 42), "01:02:05.000042");
    EXPECT_STREQ(format_time_of_day(1, 3725, 42), "01:02:05.000000042");
    EXPECT_STREQ(format_time_of_day(0, 86399, 999999), "23:59:59.999999");
    EXPECT_STREQ(format_time_of_day(0, 45296, 654321), "12:34:56.654321");
    EXPECT_STREQ(format_time_of_day(1, 45296, 987654321), "12:34:56.987654321");
    EXPECT_STREQ(format_time_of_day(1, 45296, 10203), "12:34:56.000010203");
    // A fraction beyond its unit is printed whole, within the 18 characters.
    EXPECT_STREQ(format_time_of_day(0, 45296, 1234567), "12:34:56.1234567");
    // "12:34:56." takes 9 characters and the fraction 10, which makes 19, so the last zero is cut.
    EXPECT_STREQ(format_time_of_day(1, 45296, 4000000000u), "12:34:56.400000000");
    // Hours past two digits are shown; the text is cut to 18 characters.
    EXPECT_STREQ(format_time_of_day(0, 360000, 5), "100:00:00.000005");
    // The third digit of the hours uses up one place, so a nine-digit fraction loses its last
    // digit, here the 5.
    EXPECT_STREQ(format_time_of_day(1, 360000, 5), "100:00:00.00000000");
}

TEST(GmtOffset, UtcAndAFixedZone)
{
    // The environment may move when TZ is set, so the value is copied before the first setenv. The
    // pointer itself is used later just to tell unset from set.
    const char *saved = getenv("TZ");
    std::string keep = saved != nullptr ? saved : "";
    setenv("TZ", "UTC", 1);
    // setenv alone changes the variable; tzset makes the C library read it again.
    tzset();
    EXPECT_EQ(gmt_offset(1700000000), 0);
    // In a TZ string the sign counts westward, so -5:30 lies east: 5 * 3600 + 30 * 60 = 19800.
    setenv("TZ", "XST-5:30", 1); // 5 h 30 min east of UTC
    tzset();
    EXPECT_EQ(gmt_offset(1700000000), 19800);
    // 23:30 UTC on 31 December 2023 is 05:00 on 1 January there. The day of the year drops from
    // 365 to 1, so an offset worked out from day numbers has to take the year into account.
    EXPECT_EQ(gmt_offset(1704065400), 19800); // local date already in the next year
    setenv("TZ", "YST10", 1);
    tzset();
    EXPECT_EQ(gmt_offset(1704060000), -36000); // local date still in the old year
    // The zone has no summer time, so the offset is -36000 whatever the instant.
    EXPECT_EQ(gmt_offset(0), -36000);
    // An unset TZ and an empty one mean different things to the C library, so each is put back as
    // it was found.
    if (saved != nullptr)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

namespace {

// An Ethernet frame of an unassigned local ethertype: its text after the
// time stamp does not matter here.
bytes plain_frame()
{
    bytes b = ether(0x88b5);
    put_bytes(b, {0xde, 0xad, 0xbe, 0xef});
    return b;
}

// Returns the time stamp printed before each frame. `times` holds seconds and a fraction in the
// unit the options ask for, and must not be empty, since the first packet is printed once more for
// comparison. The zone is a global, so it is set around the printing and put back afterwards.
std::vector<std::string> stamps(const char *options, std::vector<std::pair<uint32_t, uint32_t>> times,
                                int32_t zone = 0)
{
    std::vector<test_packet> packets;
    for (auto [sec, frac] : times) {
        test_packet tp;
        tp.data = plain_frame();
        tp.sec = sec;
        // With --nano this member carries nanoseconds, despite its name.
        tp.usec = frac;
        packets.push_back(tp);
    }
    int32_t saved = local_zone_offset;
    local_zone_offset = zone;
    std::vector<std::string> texts = print_packets(DLT_EN10MB, packets, options);
    // -t prints no time stamp, so this is the text the frame has on its own.
    std::vector<std::string> bare = print_packets(DLT_EN10MB, {packets[0]}, "-t");
    local_zone_offset = saved;
    // Keep only what precedes the frame's own text.
    for (std::string &t : texts) {
        // Searching from the back finds the frame's text at the end. If it is not there, the
        // marked string fails the comparison with a readable message.
        size_t at = t.rfind(bare[0]);
        t = at == std::string::npos ? "<frame text changed> " + t : t.substr(0, at);
    }
    return texts;
}

using stamp_list = std::vector<std::string>;

} // namespace

TEST(Timestamp, TimeOfDayStyle)
{
    // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(stamps("--ts-default", {{1700000000, 42}}), stamp_list{"22:13:20.000042 "});
    // The same fraction 42 now counts nanoseconds and fills nine digits.
    EXPECT_EQ(stamps("--ts-default --nano", {{1700000000, 42}}), stamp_list{"22:13:20.000000042 "});
    EXPECT_EQ(stamps("--ts-default", {{1700000000, 42}}, 3600), stamp_list{"23:13:20.000042 "});
    // 22:13:20 and two hours pass midnight: the style shows no date, so the hours wrap to 00.
    EXPECT_EQ(stamps("--ts-default", {{1700000000, 42}}, 7200), stamp_list{"00:13:20.000042 "});
    EXPECT_EQ(stamps("--ts-default", {{1700000000, 42}}, -36000), stamp_list{"12:13:20.000042 "});
    // A time stamp near the epoch west of UTC still falls on the day before.
    EXPECT_EQ(stamps("--ts-default", {{60, 0}}, -3600), stamp_list{"23:01:00.000000 "});
}

TEST(Timestamp, NoneAndRawStyles)
{
    EXPECT_EQ(stamps("-t", {{1700000000, 42}}), stamp_list{""});
    EXPECT_EQ(stamps("-tt", {{1700000000, 42}, {1700000001, 999999}}),
              (stamp_list{"1700000000.000042 ", "1700000001.999999 "}));
    // 999999999 is the largest fraction below a second and must not carry into the seconds.
    EXPECT_EQ(stamps("-tt --nano", {{1700000000, 42}, {1700000001, 999999999}}),
              (stamp_list{"1700000000.000000042 ", "1700000001.999999999 "}));
}

TEST(Timestamp, DeltaStyles)
{
    // The third packet repeats the second's time, which separates the two styles: -ttt falls back
    // to zero, while -ttttt stays at 0.75 s.
    std::vector<std::pair<uint32_t, uint32_t>> times = {
        {1700000000, 500000}, {1700000001, 250000}, {1700000001, 250000}, {1700003726, 250001}};
    // -ttt: the gap to the previous packet, with a borrow from the seconds.
    EXPECT_EQ(stamps("-ttt", times), (stamp_list{"00:00:00.000000 ", "00:00:00.750000 ", "00:00:00.000000 ",
                                                 "01:02:05.000001 "}));
    // -ttttt: the gap to the first packet.
    EXPECT_EQ(stamps("-ttttt", times), (stamp_list{"00:00:00.000000 ", "00:00:00.750000 ", "00:00:00.750000 ",
                                                   "01:02:05.750001 "}));

    // The borrow must be 1000000000 here: 1.1 s less 0.9 s gives 200000000. A borrow of a million
    // would leave the fraction negative.
    std::vector<std::pair<uint32_t, uint32_t>> nano = {
        {1700000000, 900000000}, {1700000001, 100000000}, {1700000003, 100000001}};
    EXPECT_EQ(stamps("-ttt --nano", nano),
              (stamp_list{"00:00:00.000000000 ", "00:00:00.200000000 ", "00:00:02.000000001 "}));
    EXPECT_EQ(stamps("-ttttt --nano", nano),
              (stamp_list{"00:00:00.000000000 ", "00:00:00.200000000 ", "00:00:02.200000001 "}));
}

TEST(Timestamp, DateStyleAcrossADateBoundary)
{
    // 2026-12-31 23:59:59 UTC, then the first second of 2027.
    std::vector<std::pair<uint32_t, uint32_t>> times = {{1798761599, 999999}, {1798761600, 1}};
    // Both times lie on either side of midnight at the turn of the year, so day, month and year
    // change together.
    EXPECT_EQ(stamps("-tttt", times),
              (stamp_list{"2026-12-31 23:59:59.999999 ", "2027-01-01 00:00:00.000001 "}));
    EXPECT_EQ(stamps("-tttt --nano", {{1798761599, 999999999}, {1798761600, 1}}),
              (stamp_list{"2026-12-31 23:59:59.999999999 ", "2027-01-01 00:00:00.000000001 "}));
    // The local zone decides the date: an hour west both are still in 2026,
    // an hour east both are in 2027.
    EXPECT_EQ(stamps("-tttt", times, -3600),
              (stamp_list{"2026-12-31 22:59:59.999999 ", "2026-12-31 23:00:00.000001 "}));
    EXPECT_EQ(stamps("-tttt", times, 3600),
              (stamp_list{"2027-01-01 00:59:59.999999 ", "2027-01-01 01:00:00.000001 "}));
    // A leap day.
    EXPECT_EQ(stamps("-tttt", {{1709164800, 0}}), stamp_list{"2024-02-29 00:00:00.000000 "});
}

// ---------------------------------------------------------------------------
// Safe text.

TEST(SafeText, NulStringStopsAtNulOrEnd)
{
    {
        // The size is passed because the text holds a NUL; "cd" after it must not be printed.
        printing out(std::string("ab\0cd", 5));
        EXPECT_EQ(print_nul_string(&out.ctx, out.p(), out.ctx.snapend), 0);
        EXPECT_EQ(out.text(), "ab");
    }
    {
        printing out("abcd");
        // The result 1 says that the end was reached without a NUL, which lets the caller report
        // truncation.
        EXPECT_EQ(print_nul_string(&out.ctx, out.p(), out.p() + 2), 1);
        EXPECT_EQ(out.text(), "ab");
        // Without an end pointer the capture ends it.
        EXPECT_EQ(print_nul_string(&out.ctx, out.p(), nullptr), 1);
        EXPECT_EQ(out.text(), "abcd");
    }
    {
        // With nothing captured, start and end are equal: no byte may be read, and the missing NUL
        // is reported.
        printing out("");
        EXPECT_EQ(print_nul_string(&out.ctx, out.p(), out.ctx.snapend), 1);
        EXPECT_EQ(out.text(), "");
    }
}

TEST(SafeText, ControlAndHighBytesInMNotation)
{
    // Control bytes print as ^ and the byte with bit 0x40 flipped: 01 is ^A, 7f is ^?. A byte with
    // the top bit set prints M- and then its low seven bits by the same rule: 81 is M-^A, e9 is
    // M-i, and a0 is M- followed by a space.
    printing out(std::string("\x01\x7f\x81\xe9\xff\xa0\x1b z~\x9f", 11));
    EXPECT_EQ(print_nul_string(&out.ctx, out.p(), out.ctx.snapend), 1);
    EXPECT_EQ(out.text(), "^A^?M-^AM-iM-^?M- ^[ z~M-^_");
}

TEST(SafeText, CountedStrings)
{
    printing out(std::string("a\0bc", 4));
    // The count alone decides where this string ends, so the NUL is shown as ^@ and printing goes
    // on.
    EXPECT_EQ(print_counted_string(&out.ctx, out.p(), 4, out.ctx.snapend), 0);
    EXPECT_EQ(out.text(), "a^@bc");
    // The count promises 9 bytes and 4 were captured: those are printed and 1 reports the cut.
    EXPECT_EQ(print_counted_string(&out.ctx, out.p(), 9, out.ctx.snapend), 1);
    EXPECT_EQ(out.text(), "a^@bc");
    // An end pointer before the count's end cuts in the same way as the capture does.
    EXPECT_EQ(print_counted_string(&out.ctx, out.p(), 4, out.p() + 3), 1);
    EXPECT_EQ(out.text(), "a^@b");
    // A count of zero is complete at once, so it is not a cut.
    EXPECT_EQ(print_counted_string(&out.ctx, out.p(), 0, out.ctx.snapend), 0);
    EXPECT_EQ(out.text(), "");

    // This variant ends at a NUL or at the count, whichever comes first, and both are a proper end
    // with result 0.
    EXPECT_EQ(print_counted_nul_string(&out.ctx, out.p(), 4, out.ctx.snapend), 0);
    EXPECT_EQ(out.text(), "a");
    EXPECT_EQ(print_counted_nul_string(&out.ctx, out.p() + 2, 2, out.ctx.snapend), 0);
    EXPECT_EQ(out.text(), "bc");
    // Two bytes are left for a count of 3 and neither is a NUL, so the string is cut.
    EXPECT_EQ(print_counted_nul_string(&out.ctx, out.p() + 2, 3, out.ctx.snapend), 1);
    EXPECT_EQ(out.text(), "bc");
    EXPECT_EQ(print_counted_nul_string(&out.ctx, out.p() + 2, 2, out.p() + 3), 1);
    EXPECT_EQ(out.text(), "b");
}

TEST(SafeText, EscapedStringAndChar)
{
    // Here bytes outside printable ASCII become \0x and two hex digits instead of the M- form. The
    // NUL at offset 6 ends the string, so "zz" is not printed though the count covers it.
    printing out(std::string("a\x01\x7f~ \x80\0zz", 9));
    print_escaped_string(&out.ctx, out.p(), 9);
    EXPECT_EQ(out.text(), "a\\0x01\\0x7f~ \\0x80");
    print_escaped_string(&out.ctx, out.p(), 2);
    EXPECT_EQ(out.text(), "a\\0x01");
    print_escaped_char(&out.ctx, 'q');
    print_escaped_char(&out.ctx, 0x0a);
    print_escaped_char(&out.ctx, 0xff);
    EXPECT_EQ(out.text(), "q\\0x0a\\0xff");
}

TEST(UnknownData, DumpsWhatWasCapturedOrReportsTheCallersError)
{
    printing out(std::string("\x01\x02\x03\x04\x05", 5));
    // A length of 100 is reduced to the 4 bytes left in the capture. The text passed in goes in
    // front of the dump line.
    EXPECT_EQ(print_unknown_data(&out.ctx, out.p() + 1, "\n\t  ", 100), 1);
    EXPECT_EQ(out.text(), "\n\t  0x0000:  0203 0405");
    EXPECT_EQ(print_unknown_data(&out.ctx, out.p(), "\n\t", 3), 1);
    EXPECT_EQ(out.text(), "\n\t0x0000:  0102 03");
    // A pointer exactly at the end of the capture is allowed: there is nothing to dump, and it
    // still counts as success.
    EXPECT_EQ(print_unknown_data(&out.ctx, out.p() + 5, "\n\t", 4), 1);
    EXPECT_EQ(out.text(), "");
    // Result 0 is kept for wrong calls, a negative length or a pointer beyond the end, and the
    // message goes into the output.
    EXPECT_EQ(print_unknown_data(&out.ctx, out.p(), "\n\t", -1), 0);
    EXPECT_EQ(out.text(), "\n\tDissector error: print_unknown_data called with negative length");
    EXPECT_EQ(print_unknown_data(&out.ctx, out.p() + 6, "\n\t", 1), 0);
    EXPECT_EQ(out.text(), "\n\tDissector error: print_unknown_data called with pointer past end of packet");
}

// ---------------------------------------------------------------------------
// Text protocols.

TEST(TextToken, WordsAndTheBlanksAfterThem)
{
    // The longest word is 128 characters, and the function needs one more byte for the NUL.
    char token[129];
    printing out("GET  /x\r\n");
    unsigned n = unsigned(out.data.size());
    // Returns the offset where the next word starts: 3 for "GET" and 2 blanks make 5. The result
    // can be passed straight in as the next start.
    EXPECT_EQ(next_text_token(&out.ctx, out.p(), 0, n, token), 5u);
    EXPECT_STREQ(token, "GET");
    // Skipping blanks stops at the carriage return.
    EXPECT_EQ(next_text_token(&out.ctx, out.p(), 5, n, token), 7u);
    EXPECT_STREQ(token, "/x");
    // 0 means that no word was found. It cannot be mistaken for a success, which moves at least
    // one byte forward.
    EXPECT_EQ(next_text_token(&out.ctx, out.p(), 7, n, token), 0u); // empty word
    // The length ends a word; a word running into the capture's end does not.
    EXPECT_EQ(next_text_token(&out.ctx, out.p(), 0, 2, token), 2u);
    EXPECT_STREQ(token, "GE");
    printing cut("GET", 2);
    EXPECT_EQ(next_text_token(&cut.ctx, cut.p(), 0, 3, token), 0u);

    std::string longest(128, 'a'), too_long(129, 'a');
    printing w1(longest + " ");
    // 128 letters and one blank: the result is 129 and the word fills the buffer.
    EXPECT_EQ(next_text_token(&w1.ctx, w1.p(), 0, 129, token), 129u);
    EXPECT_EQ(strlen(token), 128u);
    printing w2(too_long + " ");
    // One letter more is refused, not shortened, so that a cut word cannot match a command name.
    EXPECT_EQ(next_text_token(&w2.ctx, w2.p(), 0, 130, token), 0u);
    printing bin("GE\x80T ");
    EXPECT_EQ(next_text_token(&bin.ctx, bin.p(), 0, 5, token), 0u);
}

// The word ends at the first byte that is not printable or is a space,
// wherever it falls among the bytes scanned together.
TEST(TextToken, WordEndsAtAnyPosition)
{
    char token[129];
    // Two of these are blanks and end a word properly. The other five stand for control, DEL, NUL
    // and high bytes, which make the look-up fail.
    const char enders[] = {' ', '\t', '\x7f', '\x80', '\xff', '\0', '\x1f'};
    // Lengths 1 to 40 put the ending byte at each position within a group of 8 or 16 bytes, and in
    // several groups.
    for (size_t len = 1; len <= 40; ++len) {
        for (char end : enders) {
            std::string text(len, 'w');
            text += end;
            text += "rest ";
            printing out(text);
            unsigned n = unsigned(text.size());
            bool blank = end == ' ' || end == '\t';
            // "rest" follows at once, so there is a single blank to skip and the next word starts
            // at len + 1.
            EXPECT_EQ(next_text_token(&out.ctx, out.p(), 0, n, token), blank ? len + 1 : 0u)
                << len << " " << int(uint8_t(end));
            if (blank) {
                EXPECT_EQ(strlen(token), len);
            }
        }
    }
}

namespace {

using text_printer = void (*)(dissect_context *, const uint8_t *, unsigned);

// One call of a text printer and the text it must give. `captured` shortens the bytes that are
// present, while `length` is the size the packet claims.
struct text_case {
    text_printer printer;
    const char *payload;
    int verbose;
    const char *want;
    size_t captured = std::string::npos;
    // Needed where the payload has a NUL, since strlen stops there.
    unsigned length = 0; // 0: the payload's length
};

// Payloads pass through const char *, so a NUL ends the copy as well: the SMTP case "\x00\x01"
// with length 2 has no captured byte, which is why it prints the truncation mark alone.
std::string run_text(const text_case &c)
{
    printing out(c.payload, c.captured);
    out.ctx.verbose = c.verbose;
    unsigned length = c.length != 0 ? c.length : unsigned(strlen(c.payload));
    c.printer(&out.ctx, out.p(), length);
    return out.text();
}

} // namespace

TEST(TextProtocols, RequestsResponsesAndOtherPayloads)
{
    // A missing line end is told apart from a bad one. "GET /" and a carriage return printed with
    // length 7 and 6 bytes captured may still have had its line feed, so it gets [!http]. With
    // length 6 the payload really ends there, and just "HTTP" is printed. With -v the printing
    // stops before a line that holds a binary byte, and the empty line after the headers gives the
    // last line break and tab. 27 is 16 + 9 + 2, the three lines with their ends.
    const text_case cases[] = {
        // HTTP: a method, a three-digit second word, anything else.
        {print_http, "GET / HTTP/1.1\r\nHost: h\r\n\r\n", 0, "HTTP: GET / HTTP/1.1"},
        {print_http, "get /x HTTP/1.0\n", 0, "HTTP: get /x HTTP/1.0"},
        {print_http, "VERSION-CONTROL /r HTTP/1.1\r\n", 0, "HTTP: VERSION-CONTROL /r HTTP/1.1"},
        {print_http, "HTTP/1.1 200 OK\r\nServer: s\r\n", 0, "HTTP: HTTP/1.1 200 OK"},
        {print_http, "HTTP/1.1 20x OK\r\n", 0, "HTTP"},
        {print_http, "HTTP/1.1 2000 OK\r\n", 0, "HTTP"},
        {print_http, "FETCH / HTTP/1.1\r\n", 0, "HTTP"},
        {print_http, "\x01\x02GET / HTTP/1.1\r\n", 0, "HTTP"},
        {print_http, "", 0, "HTTP"},
        // A line without its end.
        {print_http, "GET /index", 0, "HTTP: GET /index[!http]"},
        {print_http, "GET /index.html HTTP/1.1\r\n", 0, "HTTP: GET /index.[!http]", 11, 26},
        {print_http, "GET /\r\n", 0, "HTTP: GET /[!http]", 6, 7},
        // A carriage return ending the payload, or followed by another byte,
        // ends the printing.
        {print_http, "GET /\r", 0, "HTTP"},
        {print_http, "GET /\rX\n", 0, "HTTP"},
        {print_http, "GET /\x01\r\n", 0, "HTTP"},
        {print_http, "GET\t/a\tb\r\n", 0, "HTTP: GET\t/a\tb"},
        // -v: every line.
        {print_http, "GET / HTTP/1.1\r\nHost: h\r\n\r\n", 1, "HTTP, length: 27\n\tGET / HTTP/1.1\n\tHost: h\n\t"},
        {print_http, "HTTP/1.1 404 Not Found\r\nA: b\r\nC: d", 1,
         "HTTP, length: 34\n\tHTTP/1.1 404 Not Found\n\tA: b\n\tC: d[!http]"},
        {print_http, "POST / HTTP/1.1\r\nX: \x80\r\nY: z\r\n", 2, "HTTP, length: 29\n\tPOST / HTTP/1.1"},
        {print_http, "HTTP/1.1 20x OK\r\n", 1, "HTTP"},

        // FTP and SMTP have no command list: every payload is shown.
        {print_ftp, "USER anonymous\r\n", 0, "FTP: USER anonymous"},
        {print_ftp, "220 Service ready\r\n", 0, "FTP: 220 Service ready"},
        {print_ftp, "PASV", 0, "FTP: PASV[!ftp]"},
        {print_ftp, "\x80\x81 binary\r\n", 0, "FTP"},
        {print_ftp, "\x80\x81 binary\r\n", 1, "FTP, length: 11"},
        {print_smtp, "EHLO mail.example\r\n", 0, "SMTP: EHLO mail.example"},
        {print_smtp, "250-mail.example\r\n250 OK\r\n", 1, "SMTP, length: 26\n\t250-mail.example\n\t250 OK"},
        {print_smtp, "DATA", 0, "SMTP: DATA[!smtp]"},
        {print_smtp, "\x00\x01", 0, "SMTP: [!smtp]", std::string::npos, 2},

        // RTSP.
        {print_rtsp, "OPTIONS rtsp://h/a RTSP/1.0\r\nCSeq: 1\r\n", 0, "RTSP: OPTIONS rtsp://h/a RTSP/1.0"},
        {print_rtsp, "RTSP/1.0 200 OK\r\nCSeq: 1\r\n", 0, "RTSP: RTSP/1.0 200 OK"},
        {print_rtsp, "PLAY rtsp://h/a RTSP/1.0", 0, "RTSP: PLAY rtsp://h/a RTSP/1.0[!rtsp]"},
        {print_rtsp, "GET / HTTP/1.1\r\n", 0, "RTSP"},
        {print_rtsp, "\xff\xfe\r\n", 0, "RTSP"},

        // SIP.
        {print_sip, "INVITE sip:bob@h SIP/2.0\r\nVia: x\r\n", 0, "SIP: INVITE sip:bob@h SIP/2.0"},
        {print_sip, "SIP/2.0 180 Ringing\r\n", 0, "SIP: SIP/2.0 180 Ringing"},
        {print_sip, "SIP/2.0 180 Ringing\r\n", 1, "SIP, length: 21\n\tSIP/2.0 180 Ringing"},
        {print_sip, "BYE sip:alice@h SIP/2.0", 0, "SIP: BYE sip:alice@h SIP/2.0[!sip]"},
        {print_sip, "\x05\x06\x07\x08", 0, "SIP"},
    };
    for (const text_case &c : cases)
        EXPECT_EQ(run_text(c), c.want) << c.payload;
}

TEST(TextProtocols, LongFirstWordIsNoMethod)
{
    // 129 letters exceed the longest word next_text_token accepts, so there is no first word to
    // compare, and the digits test on the second word is not met either.
    std::string line = std::string(129, 'G') + " / HTTP/1.1\r\n";
    printing out(line);
    print_http(&out.ctx, out.p(), unsigned(line.size()));
    EXPECT_EQ(out.text(), "HTTP");
}

// Through the print path: the web printer is reached by port from TCP.
TEST(TextProtocols, HttpOverTcpOnThePrintPath)
{
    std::string req = "GET /index.html HTTP/1.1\r\nHost: example\r\n\r\n";
    bytes payload(req.begin(), req.end());
    // Destination port 80 selects the printer. 0x18 sets the PSH and ACK flags, as on an ordinary
    // data segment.
    bytes frame = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 80, 1000, 2000, 0x18, 512, {}, payload));
    std::string text = print_packet(DLT_EN10MB, frame, "-n");
    // The address and TCP text in front is left out of the comparison, so this test does not
    // depend on it.
    const std::string tail = ": HTTP: GET /index.html HTTP/1.1";
    // Guards the subtraction in the next line against a text shorter than the tail.
    ASSERT_GE(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}
