// The hex-and-ASCII, hex and ASCII dumps, on their own and as the -x, -X and
// -A dumps of the print handler.
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string take_text()
{
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

// Runs one dump over an exact-size buffer holding the captured bytes only,
// so that a read past them is found by the checked build.
enum dump_kind { HEX_ASCII, HEX, ASCII };

std::string dump(dump_kind kind, const bytes &captured, unsigned length, unsigned offset = 0,
                 const char *indent = "\n\t")
{
    bytes data = captured;
    dissect_context ctx;
    init_dissect_context(&ctx);
    ctx.packet_start = data.data();
    ctx.snapend = data.data() + data.size();
#ifdef PACSIFT_CHECKED
    checked_context = &ctx;
#endif
    take_text();
    switch (kind) {
    case HEX_ASCII:
        if (offset != 0)
            hex_ascii_dump_offset(&ctx, indent, data.data(), length, offset);
        else
            hex_ascii_dump(&ctx, indent, data.data(), length);
        break;
    case HEX:
        if (offset != 0)
            hex_dump_offset(&ctx, indent, data.data(), length, offset);
        else
            hex_dump(&ctx, indent, data.data(), length);
        break;
    case ASCII:
        ascii_dump(&ctx, data.data(), length);
        break;
    }
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    return take_text();
}

bytes text_bytes(const std::string &s) { return bytes(s.begin(), s.end()); }

// 17 bytes: letters, a blank, a NUL, DEL and a tilde.
const bytes sample = text_bytes(std::string("Hi there!\x00\x7f~ABCDEFG", 17));

bytes first(size_t n) { return bytes(sample.begin(), sample.begin() + long(n)); }

} // namespace

TEST(HexAsciiDump, LineShapes)
{
    struct { size_t n; const char *want; } rows[] = {
        {0, ""},
        {1, "\n\t0x0000:  48                                       H"},
        {3, "\n\t0x0000:  4869 20                                  Hi."},
        {15, "\n\t0x0000:  4869 2074 6865 7265 2100 7f7e 4142 43    Hi.there!..~ABC"},
        {16, "\n\t0x0000:  4869 2074 6865 7265 2100 7f7e 4142 4344  Hi.there!..~ABCD"},
        {17, "\n\t0x0000:  4869 2074 6865 7265 2100 7f7e 4142 4344  Hi.there!..~ABCD"
             "\n\t0x0010:  45                                       E"},
    };
    for (auto &r : rows)
        EXPECT_EQ(dump(HEX_ASCII, first(r.n), unsigned(r.n)), r.want) << r.n;
}

TEST(HexDump, LineShapes)
{
    struct { size_t n; const char *want; } rows[] = {
        {0, ""},
        {1, "\n\t0x0000:  48"},
        {15, "\n\t0x0000:  4869 2074 6865 7265 2100 7f7e 4142 43"},
        {16, "\n\t0x0000:  4869 2074 6865 7265 2100 7f7e 4142 4344"},
        {17, "\n\t0x0000:  4869 2074 6865 7265 2100 7f7e 4142 4344\n\t0x0010:  45"},
    };
    for (auto &r : rows)
        EXPECT_EQ(dump(HEX, first(r.n), unsigned(r.n)), r.want) << r.n;
}

TEST(Dumps, StopAtTheEndOfTheCapture)
{
    // Ten bytes captured, a hundred asked for: ten are dumped.
    bytes ten = first(10);
    EXPECT_EQ(dump(HEX_ASCII, ten, 100), "\n\t0x0000:  4869 2074 6865 7265 2100                 Hi.there!.");
    EXPECT_EQ(dump(HEX, ten, 100), "\n\t0x0000:  4869 2074 6865 7265 2100");
    EXPECT_EQ(dump(ASCII, ten, 100), "\nHi there!.");
    // Nothing captured: nothing but the ASCII dump's leading newline.
    EXPECT_EQ(dump(HEX_ASCII, {}, 5), "");
    EXPECT_EQ(dump(HEX, {}, 5), "");
    EXPECT_EQ(dump(ASCII, {}, 5), "\n");
}

TEST(Dumps, StartPastTheEndOfTheCapture)
{
    bytes data = first(4);
    dissect_context ctx;
    init_dissect_context(&ctx);
    ctx.packet_start = data.data();
    ctx.snapend = data.data() + 2;
    take_text();
    hex_ascii_dump(&ctx, "\n\t", data.data() + 3, 10);
    hex_dump(&ctx, "\n\t", data.data() + 3, 10);
    ascii_dump(&ctx, data.data() + 3, 10);
    EXPECT_EQ(take_text(), "\n");
}

TEST(Dumps, FirstOffsetAndIndent)
{
    EXPECT_EQ(dump(HEX, first(3), 3, 0x20), "\n\t0x0020:  4869 20");
    EXPECT_EQ(dump(HEX_ASCII, first(17), 17, 0x20, "\n\t\t"),
              "\n\t\t0x0020:  4869 2074 6865 7265 2100 7f7e 4142 4344  Hi.there!..~ABCD"
              "\n\t\t0x0030:  45                                       E");
    // Offsets beyond four digits grow.
    EXPECT_EQ(dump(HEX, first(1), 1, 0x12340), "\n\t0x12340:  48");
    // A long indent on every line.
    std::string indent = "\n" + std::string(5000, ' ');
    std::string got = dump(HEX, first(17), 17, 0, indent.c_str());
    EXPECT_EQ(got, indent + "0x0000:  4869 2074 6865 7265 2100 7f7e 4142 4344" + indent + "0x0010:  45");
}

TEST(Dumps, LongDumpIsComplete)
{
    bytes big(5000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i);
    std::string hx = dump(HEX_ASCII, big, 5000);
    // 313 lines of 2 + 8 + 40 + 2 + 16 characters, the last with 8 bytes
    // and its hex column padded.
    EXPECT_EQ(hx.size(), 313u * (2 + 8 + 40 + 2 + 16) - 8);
    EXPECT_EQ(hx.substr(hx.size() - 60), "\n\t0x1380:  8081 8283 8485 8687                      ........");
    std::string h = dump(HEX, big, 5000);
    EXPECT_EQ(h.substr(h.size() - 30), "\n\t0x1380:  8081 8283 8485 8687");
    // Every byte shows as one character: no carriage return here precedes
    // a line feed.
    EXPECT_EQ(dump(ASCII, big, 5000).size(), 5001u);
}

// Every byte value at every position of a line, in dumps of every length up
// to three lines, against a plain formatter.
TEST(Dumps, EveryByteValueAgainstAPlainFormatter)
{
    for (unsigned start = 0; start < 256; start += 37) {
        for (unsigned n = 0; n <= 48; ++n) {
            bytes data(n);
            for (unsigned i = 0; i < n; ++i)
                data[i] = uint8_t(start + i * 7);
            std::string hex_ascii, hex;
            for (unsigned line = 0; line < n; line += 16) {
                char head[16];
                snprintf(head, sizeof head, "\n\t0x%04x: ", line);
                std::string columns, text;
                for (unsigned i = line; i < n && i < line + 16; ++i) {
                    char pair[4];
                    snprintf(pair, sizeof pair, "%s%02x", (i - line) % 2 == 0 ? " " : "", data[i]);
                    columns += pair;
                    text += data[i] > 0x20 && data[i] < 0x7f ? char(data[i]) : '.';
                }
                hex += head + columns;
                hex_ascii += head + columns + std::string(40 - columns.size(), ' ') + "  " + text;
            }
            EXPECT_EQ(dump(HEX, data, n), hex) << start << " " << n;
            EXPECT_EQ(dump(HEX_ASCII, data, n), hex_ascii) << start << " " << n;
        }
    }
}

TEST(AsciiDump, CarriageReturnLooksAtTheFollowingByteAcrossBlocks)
{
    for (size_t at : {255u, 256u, 511u, 4095u}) {
        std::string crlf = std::string(at, 'a') + "\r\nb";
        std::string want_crlf = std::string(1, '\n').append(at, 'a').append("\nb");
        EXPECT_EQ(dump(ASCII, text_bytes(crlf), unsigned(crlf.size())), want_crlf) << at;
        std::string cr = std::string(at, 'a') + "\rxy";
        std::string want_cr = std::string(1, '\n').append(at, 'a').append(".xy");
        EXPECT_EQ(dump(ASCII, text_bytes(cr), unsigned(cr.size())), want_cr) << at;
    }
}

TEST(AsciiDump, LineEndsAndOtherBytes)
{
    struct { std::string in; const char *want; } rows[] = {
        {"a\r\nb", "\na\nb"},
        {"x\ryz", "\nx.yz"},
        {"ab\r", "\nab"},
        {"a\rb", "\nab"},
        {"\r\r\r\n", "\n..\n"},
        {"tab\there\n", "\ntab\there\n"},
        {std::string("\x00\x1f\x7f\x80\xff~", 6), "\n.....~"},
    };
    for (auto &r : rows)
        EXPECT_EQ(dump(ASCII, text_bytes(r.in), unsigned(r.in.size())), r.want);
}

// ---------------------------------------------------------------------------
// The print handler's dumps over an Ethernet frame.

namespace {

bytes dump_frame()
{
    bytes b = ether(0x88b5);
    std::string payload("ping\r\nok\x01", 9);
    put_bytes(b, text_bytes(payload));
    return b;
}

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(PacketDumps, EachOptionDumpsItsBytes)
{
    struct { const char *options; const char *tail; } rows[] = {
        {"-x", "\n\t0x0000:  7069 6e67 0d0a 6f6b 01"},
        {"-xx", "\n\t0x0000:  0011 2233 4455 0066 7788 99aa 88b5 7069\n\t0x0010:  6e67 0d0a 6f6b 01"},
        {"-X", "\n\t0x0000:  7069 6e67 0d0a 6f6b 01                   ping..ok."},
        {"-XX", "\n\t0x0000:  0011 2233 4455 0066 7788 99aa 88b5 7069  ..\"3DU.fw.....pi"
                "\n\t0x0010:  6e67 0d0a 6f6b 01                        ng..ok."},
        {"-A", "\nping\nok."},
        {"-AA", "\n..\"3DU.fw.....ping\nok."},
        // The first of -X, -x, -A decides.
        {"-X -x", "\n\t0x0000:  7069 6e67 0d0a 6f6b 01                   ping..ok."},
        {"-A -xx", "\n\t0x0000:  0011 2233 4455 0066 7788 99aa 88b5 7069\n\t0x0010:  6e67 0d0a 6f6b 01"},
    };
    for (auto &r : rows) {
        std::string text = print_packet(DLT_EN10MB, dump_frame(), r.options);
        EXPECT_TRUE(ends_with(text, r.tail)) << r.options << ": " << text;
        if (r.options[1] != 'A') {
            EXPECT_EQ(count_of(text, "0x0000:"), 1u) << r.options << ": " << text;
        }
    }
}

TEST(PacketDumps, WholePacketDumpsStopAtTheCapture)
{
    // 16 of 23 bytes captured.
    std::string text = print_packet(DLT_EN10MB, dump_frame(), "-xx", 16);
    EXPECT_TRUE(ends_with(text, "\n\t0x0000:  0011 2233 4455 0066 7788 99aa 88b5 7069")) << text;
    EXPECT_EQ(count_of(text, "0x0010:"), 0u) << text;
    text = print_packet(DLT_EN10MB, dump_frame(), "-XX", 16);
    EXPECT_TRUE(ends_with(text, "\n\t0x0000:  0011 2233 4455 0066 7788 99aa 88b5 7069  ..\"3DU.fw.....pi")) << text;
}

TEST(PacketDumps, HeaderOnlyFrame)
{
    bytes header = ether(0x88b5);
    EXPECT_EQ(count_of(print_packet(DLT_EN10MB, header, "-x"), "0x0000:"), 0u);
    EXPECT_TRUE(ends_with(print_packet(DLT_EN10MB, header, "-xx"), "\n\t0x0000:  0011 2233 4455 0066 7788 99aa 88b5"));
}
