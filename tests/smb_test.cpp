// SMB: the format-description interpreter (every directive, the outer
// "*", "|", "%", "#", the data dump, end-of-buffer and short-packet
// handling, strings, NetBIOS names, DOS and NT times, error texts) and the
// SMB message printer over TCP port 445 (summary, header, error lines,
// described and undescribed commands, AndX chains, the special printers
// and truncation at every length).
#include "tests/builders.h"

#include "printers/application/smb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const unsigned all = ~0u;

std::string take_text()
{
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

// Times print in local time: pin the zone to UTC for the tests.
class Smb : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = getenv("TZ");
        saved_tz = tz != nullptr ? tz : "";
        had_tz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        reset_smb_state();
    }
    void TearDown() override
    {
        if (had_tz)
            setenv("TZ", saved_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved_tz;
    bool had_tz = false;
};

struct format_result {
    std::string text;
    long consumed; // bytes from the start position; -1 for a failed interpretation
};

// Interprets fmt over an exact-size copy of data of which `captured` bytes
// count as captured; the message starts at the copy's first byte and the
// interpretation at byte `start`.
format_result run_format(const bytes &data, const char *fmt, unsigned captured = all, int unicode = 0,
                         size_t start = 0)
{
    bytes copy(data.begin(), data.begin() + long(captured < data.size() ? captured : data.size()));
    // An empty vector may hold no storage at all, and an offset from a null
    // pointer is undefined: give the copy a place even when nothing is
    // captured.
    copy.reserve(1);
    dissect_context ctx{};
    init_dissect_context(&ctx);
    take_text();
    ctx.packet_start = copy.data();
    ctx.snapend = copy.data() + copy.size();
#ifdef PACSIFT_CHECKED
    checked_context = &ctx;
#endif
    smb_message_start = copy.data();
    smb_nesting_depth = 0;
    const uint8_t *p = copy.data() + start;
    const uint8_t *r = print_smb_format(&ctx, p, fmt, copy.data() + data.size(), unicode);
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    EXPECT_EQ(smb_nesting_depth, 0);
    return {take_text(), r == nullptr ? -1 : long(r - p)};
}

std::string fmt_text(const bytes &data, const char *fmt, unsigned captured = all, int unicode = 0)
{
    return run_format(data, fmt, captured, unicode).text;
}

const char short_warning[] = "\nWARNING: Short packet. Try increasing the snap length\n";

// First-level encoding of a 15-character name and a type byte.
bytes encoded_name(const char *name, unsigned type)
{
    bytes b;
    put8(b, 32);
    char padded[16];
    memset(padded, ' ', 15);
    memcpy(padded, name, strlen(name));
    padded[15] = char(type);
    for (char c : padded) {
        put8(b, 'A' + (uint8_t(c) >> 4));
        put8(b, 'A' + (uint8_t(c) & 0x0f));
    }
    put8(b, 0);
    return b;
}

bytes text_bytes(const char *s, bool nul = true)
{
    bytes b(s, s + strlen(s));
    if (nul)
        b.push_back(0);
    return b;
}

// ---------------------------------------------------------------------------
// SMB message builders (all fields little-endian).

void le16(bytes &b, unsigned v)
{
    put8(b, v & 0xff);
    put8(b, v >> 8);
}

void le32(bytes &b, uint32_t v)
{
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}

bytes smb_header(unsigned command, unsigned flags = 0, unsigned flags2 = 0, unsigned error_class = 0,
                 unsigned error_code = 0)
{
    bytes b = {0xff, 'S', 'M', 'B'};
    put8(b, command);
    put8(b, error_class);
    put8(b, 0);
    le16(b, error_code);
    put8(b, flags);
    le16(b, flags2);
    put_bytes(b, bytes(12, 0));
    le16(b, 1);      // tree id
    le16(b, 0x1234); // process id
    le16(b, 100);    // user id
    le16(b, 7);      // multiplex id
    return b;
}

// A command block: word count, the words, byte count, the data.
bytes block(const std::vector<unsigned> &words, const bytes &data = {})
{
    bytes b;
    put8(b, unsigned(words.size()));
    for (unsigned w : words)
        le16(b, w);
    le16(b, unsigned(data.size()));
    put_bytes(b, data);
    return b;
}

bytes message(const bytes &header, const bytes &blocks)
{
    bytes b = header;
    put_bytes(b, blocks);
    return b;
}

// The SMB-over-TCP framing of a message.
bytes framed(const bytes &msg)
{
    bytes b = {0};
    put8(b, unsigned(msg.size()) >> 16);
    put16(b, unsigned(msg.size()) & 0xffff);
    put_bytes(b, msg);
    return b;
}

constexpr unsigned frame_headers = 14 + 20 + 20;

// Text after the TCP line of a segment to port 445 carrying the framed
// message; `captured` counts from the start of the framing.
std::string show(const bytes &msg, const char *options = "-vv -n", unsigned captured = all)
{
    bytes payload = framed(msg);
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 445, 1, 1, 0x18, 1000, {}, payload));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : frame_headers + captured);
    std::string marker = ", length " + std::to_string(payload.size());
    size_t at = text.find(marker);
    return at == std::string::npos ? "<no tcp line> " + text : text.substr(at + marker.size());
}

const std::string header_lines = "SMB Command   =  0x%s\n"
                                 "Error class   =  0x0\n"
                                 "Error code    =  0 (0x0)\n"
                                 "Flags1        =  0x%s\n"
                                 "Flags2        =  0x%s\n"
                                 "Tree ID       =  1 (0x1)\n"
                                 "Proc ID       =  4660 (0x1234)\n"
                                 "UID           =  100 (0x64)\n"
                                 "MID           =  7 (0x7)\n"
                                 "Word Count    =  %s\n";

std::string header_text(const char *command, const char *flags, const char *flags2, const char *wct)
{
    char buffer[1024];
    snprintf(buffer, sizeof buffer, header_lines.c_str(), command, flags, flags2, wct);
    return buffer;
}

// ---------------------------------------------------------------------------
// The interpreter.

TEST_F(Smb, NumberDirectives)
{
    const struct {
        bytes data;
        const char *fmt;
        const char *text;
    } rows[] = {
        {{0x05, 0x00}, "Count=[d]\n", "Count=5 (0x5)\n"},
        {{0x05, 0x00}, "Count=[rd]\n", "Count=1280 (0x500)\n"},
        {{0xff, 0xff}, "[d]", "65535 (0xffff)"},
        {{10, 0, 0, 1}, "[b.b.b.b]", "10 (0xa).0 (0x0).0 (0x0).1 (0x1)"},
        {{0xab, 0x34, 0x12}, "[B] [w]", "0xAB 0x1234"},
        {{0x78, 0x56, 0x34, 0x12, 0xff, 0xff, 0xff, 0xff}, "[W] [D]", "0x12345678 -1 (0xffffffff)"},
        {{0x12, 0x34, 0x56, 0x78}, "[rW]", "0x12345678"},
        // r toggles, and each group starts in little-endian order
        {{0x01, 0x00, 0x00, 0x01, 0x01, 0x00}, "[drd][d]", "1 (0x1)1 (0x1)1 (0x1)"},
        {{0x01, 0x00, 0x01, 0x00}, "[drrd]", "1 (0x1)1 (0x1)"},
        {{0x01, 0x00, 0x00, 0x01}, "[d][rd]", "1 (0x1)1 (0x1)"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "[L]", "1 (0x1)"},
        {{0, 0, 0, 0, 0, 0, 0, 1}, "[rL]", "1 (0x1)"},
        // M: two 32-bit words, the first the high half
        {{1, 0, 0, 0, 2, 0, 0, 0}, "[M]", "4294967298 (0x100000002)"},
        {{0xde, 0xad, 0x01}, "[h3]", "dead01"},
        {{0xde, 0xad, 0x07}, "[P2b]", "7 (0x7)"},
        {{0x11}, "[a]", "READONLY DIR "},
        {{0x21, 0x00}, "[A]", "READONLY ARCHIVE "},
        {{0x07}, "[{X||Z|}]", "X Z "},
        {{0x04}, "[{|SEND_NO_ACK}]", ""},  // a name after the last "|" is ignored
        {{0x41}, "[T7]#", "NULL\n"},       // unknown T and n numbers read nothing
        {{0x41}, "[n3B]", "0x41"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(fmt_text(r.data, r.fmt), r.text) << r.fmt;
}

TEST_F(Smb, StringDirectives)
{
    const struct {
        bytes data;
        const char *fmt;
        int unicode;
        const char *text;
        long consumed;
    } rows[] = {
        {{'a', 'b', 0, 'c', 'd'}, "[s5]", 0, "ab   ", 5},
        {{3, 0, 'a', 'b', 'c', 'x'}, "[ld]=[c]#", 0, "3=abc", 5},
        {{2, 'h', 'i', 0, 0x41}, "[lb][C][B]#", 0, "2hi0x0", 4},
        {{'h', 0x01, 'i', 0, 7}, "[S][b]", 0, "h.i7 (0x7)", 5},
        {{'h', 0, 'i', 0, 0, 0, 7}, "[S][b]", 1, "hi7 (0x7)", 7},
        {{'h', 0, 0x01, 0x02, 0, 0}, "[S]", 1, "h.", 6},
        {{'h', 0, 'i', 0, 0, 0}, "[R]#", 1, "h", 2},
        {{4, 'a', 'b', 0}, "P=[Z]\n", 0, "P=ab\n", 4},
        {{2, 'a', 0, 0, 0}, "[Y]#", 1, "a", 3},
        // a bad buffer format ends the interpretation at the buffer's end,
        // printing only the literal text before the next group
        {{3, 'a', 'b', 0, 9, 9}, "[Z]x\ny[b]z", 0, "Error! ASCIIZ buffer of type 3x\ny", 6},
    };
    for (const auto &r : rows) {
        format_result f = run_format(r.data, r.fmt, all, r.unicode);
        EXPECT_EQ(f.text, r.text) << r.fmt;
        EXPECT_EQ(f.consumed, r.consumed) << r.fmt;
    }
    // A 16-bit string at an odd offset from the message start skips a pad
    // byte first, and the field after it starts after the terminator.
    bytes odd = {0xee, 0xff, 'h', 0, 'i', 0, 0, 0, 9};
    format_result f = run_format(odd, "[S][b]", all, 1, 1);
    EXPECT_EQ(f.text, "hi9 (0x9)");
    EXPECT_EQ(f.consumed, 8);
    // A counted 16-bit string (here of an odd byte count) is aligned too.
    EXPECT_EQ(fmt_text({3, 0xee, 'a', 0, 'b', 0x44}, "[lb][C][B]", all, 1), "3ab0x44");
    // A long string is cut at 1000 characters.
    bytes longer(1500, 'x');
    longer.push_back(0);
    EXPECT_EQ(fmt_text(longer, "[R]"), std::string(1000, 'x'));
}

TEST_F(Smb, OuterLevel)
{
    const bytes four = {1, 0, 0xaa, 0xbb};
    // Bytes left at the end of a description are counted and dumped ...
    format_result f = run_format(four, "X=[d]\n");
    EXPECT_EQ(f.text, "X=1 (0x1)\nData: (2 bytes)\n[000] AA BB                                             \\0xaa\\0xbb \n");
    EXPECT_EQ(f.consumed, 4);
    // ... unless it ends with "#" or consumed the rest with "%".
    f = run_format(four, "X=[d]#tail");
    EXPECT_EQ(f.text, "X=1 (0x1)");
    EXPECT_EQ(f.consumed, 2);
    f = run_format(four, "X=[d]%tail");
    EXPECT_EQ(f.text, "X=1 (0x1)tail");
    EXPECT_EQ(f.consumed, 4);
    // "|" stops at the end of the buffer; a group at the end prints nothing.
    EXPECT_EQ(fmt_text({1, 0}, "A=[d]\n|B=[d]\n"), "A=1 (0x1)\n");
    EXPECT_EQ(fmt_text({1, 0}, "A=[d]\nB=[d]\nC"), "A=1 (0x1)\nB=");
    // A group that reaches the end of the buffer stops there.
    EXPECT_EQ(fmt_text({1, 0}, "[w,w]\n"), "0x1END OF BUFFER\n\n");
    // "*" repeats the rest while bytes remain and stops without progress.
    EXPECT_EQ(fmt_text({1, 2, 3}, "L:*<[b]>"), "L:<1 (0x1)><2 (0x2)><3 (0x3)>");
    EXPECT_EQ(fmt_text({1, 2, 3}, "*N=[P0]"), "N=");
    // An unterminated or oversized group ends the interpretation.
    EXPECT_EQ(run_format(four, "a[d").consumed, 0);
    EXPECT_EQ(fmt_text(four, ("a[" + std::string(128, 'x') + "]b").c_str()), "a");
}

TEST_F(Smb, ShortPacket)
{
    // Every reading directive fails when its bytes were not captured.
    const struct {
        const char *fmt;
        unsigned size;
    } rows[] = {
        {"[b]", 1}, {"[d]", 2}, {"[D]", 4}, {"[L]", 8}, {"[M]", 8}, {"[lD]", 4}, {"[P3]", 3},
        {"[h3]", 3}, {"[s3]", 3}, {"[S]", 3}, {"[Z]", 3}, {"[n2]", 16}, {"[T1]", 4}, {"[T3]", 8},
        {"[a]", 1}, {"[A]", 2}, {"[{A|}]", 1},
    };
    for (const auto &r : rows) {
        bytes data(r.size + 4, 'A');
        data[0] = 4;
        format_result f = run_format(data, r.fmt, r.size - 1);
        EXPECT_EQ(f.consumed, -1) << r.fmt;
        EXPECT_EQ(f.text.substr(f.text.size() - strlen(short_warning)), short_warning) << r.fmt;
    }
    // The text printed before the cut stays.
    EXPECT_EQ(fmt_text({1, 0, 2}, "A=[d] B=[d]", 3), std::string("A=1 (0x1) B=") + short_warning);
    // A dump that runs past the capture ends with the warning.
    EXPECT_EQ(fmt_text({1, 0, 0x41, 0x42, 0x43}, "[d]", 4),
              std::string("1 (0x1)Data: (3 bytes)\n[000] 41 42 ") + short_warning);
}

TEST_F(Smb, DataDump)
{
    bytes data;
    for (unsigned i = 0; i < 20; ++i)
        data.push_back(uint8_t(0x41 + i));
    data[1] = 0x01;
    EXPECT_EQ(fmt_text(data, "#X[P0]"), "");
    EXPECT_EQ(fmt_text(data, ""), "Data: (20 bytes)\n"
                                  "[000] 41 01 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  A\\0x01CDEFGH IJKLMNOP\n"
                                  "[010] 51 52 53 54                                       QRST \n");
    bytes nine(9, 0x5a);
    EXPECT_EQ(fmt_text(nine, ""), "Data: (9 bytes)\n"
                                  "[000] 5A 5A 5A 5A 5A 5A 5A 5A  5A                       ZZZZZZZZ Z\n");
    bytes sixteen(16, 0x30);
    EXPECT_EQ(fmt_text(sixteen, ""), "Data: (16 bytes)\n"
                                     "[000] 30 30 30 30 30 30 30 30  30 30 30 30 30 30 30 30  00000000 00000000\n");
}

TEST_F(Smb, NetbiosNames)
{
    bytes name = encoded_name("MACHINE", 0x20);
    format_result f = run_format(name, "[n1]|");
    EXPECT_EQ(f.text, "MACHINE         NameType=0x20 (Server)");
    EXPECT_EQ(f.consumed, 34);
    // The 16th character is the type.
    EXPECT_EQ(fmt_text(encoded_name("WG", 0x1d), "[n1]"), "WG              NameType=0x1D (Master Browser)");
    EXPECT_EQ(fmt_text(encoded_name("X", 0x99), "[n1]"), "X               NameType=0x99 (Unknown)");
    // A compression pointer to the name at offset 2 takes two bytes.
    bytes pointed = {0xee, 0xee};
    put_bytes(pointed, name);
    put_bytes(pointed, {0xc0, 0x02, 0x07});
    f = run_format(pointed, "[n1][b]", all, 0, 36);
    EXPECT_EQ(f.text, "MACHINE         NameType=0x20 (Server)7 (0x7)");
    EXPECT_EQ(f.consumed, 3);
    // A zero offset, and a pointer beyond the buffer, fail.
    EXPECT_EQ(run_format({0xc0, 0x00}, "[n1]").consumed, -1);
    EXPECT_EQ(run_format({0xc0, 0x09}, "[n1]").consumed, -1);
    // A byte outside 'A'..'P' ends the name with type 0.
    bytes bad = {8, 'E', 'N', 'E', 'B', 'Z', 'A', 'A', 'A', 0};
    f = run_format(bad, "[n1]");
    EXPECT_EQ(f.text, "MA              NameType=0x00 (Workstation)");
    EXPECT_EQ(f.consumed, 10);
    // An empty name, and a name running past the capture.
    EXPECT_EQ(fmt_text({0, 0}, "[n1]"), "                NameType=0x00 (Workstation)Data: (1 bytes)\n"
                                         "[000] 00                                                \\0x00 \n");
    EXPECT_EQ(run_format(name, "[n1]", 20).consumed, -1);
    // n2: a raw 15-character name and its type byte.
    bytes raw = text_bytes("FILESERVER     ", false);
    raw.push_back(0x20);
    EXPECT_EQ(fmt_text(raw, "[n2]"), "FILESERVER      NameType=0x20 (Server)");
}

TEST_F(Smb, Times)
{
    // 2001-01-02 03:04:06 as DOS time 0x1883 and date 0x2A22.
    EXPECT_EQ(fmt_text({0x83, 0x18, 0x22, 0x2a}, "[T1]"), "Tue Jan  2 03:04:06 2001\n");
    EXPECT_EQ(fmt_text({0x22, 0x2a, 0x83, 0x18}, "[T2]"), "Tue Jan  2 03:04:06 2001\n");
    EXPECT_EQ(fmt_text({0xff, 0xff, 0xff, 0xff}, "[T2]"), "NULL\n");
    EXPECT_EQ(fmt_text({0, 0, 0, 0}, "[T1]"), "NULL\n");
    // NT time 0x01C0000000000000: the formula keeps its upper 40 bits.
    EXPECT_EQ(fmt_text({0, 0, 0, 0, 0, 0, 0xc0, 0x01}, "[T3]"), "Sun Aug  6 23:42:38 2000\n");
    // Before 1970, and a time far beyond the year 9999.
    EXPECT_EQ(fmt_text({0, 0, 0, 0, 0, 0, 0, 0}, "[T3]"), "NULL\n");
    EXPECT_EQ(fmt_text({0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, "[T3]"), "(Can't convert time)\n");
}

TEST_F(Smb, ErrorTexts)
{
    EXPECT_STREQ(smb_error_text(0, 5), "SUCCESS");
    EXPECT_STREQ(smb_error_text(1, 2), "ERRDOS - ERRbadfile (File not found.)");
    EXPECT_STREQ(smb_error_text(2, 65535), "ERRSRV - ERRnosupport (Function not supported.)");
    EXPECT_STREQ(smb_error_text(3, 23), "ERRHRD - ERRdata (Data error (CRC).)");
    EXPECT_STREQ(smb_error_text(1, 99), "ERRDOS - 99");
    EXPECT_STREQ(smb_error_text(255, 3), "ERRCMD - 3");
    EXPECT_STREQ(smb_error_text(9, 3), "ERROR: Unknown error (9,3)");
    EXPECT_STREQ(nt_status_text(0), "STATUS_SUCCESS");
    EXPECT_STREQ(nt_status_text(1), "STATUS_WAIT_1");
    EXPECT_STREQ(nt_status_text(0xC0000022), "STATUS_ACCESS_DENIED");
    EXPECT_STREQ(nt_status_text(0x400200AF), "RPC_NT_SEND_INCOMPLETE");
    EXPECT_STREQ(nt_status_text(0xE1234567), "0xe1234567");
}

// ---------------------------------------------------------------------------
// Messages.

TEST_F(Smb, SummaryLine)
{
    bytes negotiate = message(smb_header(0x72), block({}, {2, 'N', 'T', 0}));
    EXPECT_EQ(show(negotiate, "-n"), " SMB PACKET: SMBnegprot (REQUEST)\n");
    EXPECT_EQ(show(message(smb_header(0x72, 0x80), block({0})), "-v -n"), " SMB PACKET: SMBnegprot (REPLY)\n");
    EXPECT_EQ(show(message(smb_header(0x99, 0x80), block({})), "-v -n"), " SMB PACKET: SMBunknown (REPLY)\n");
    // The summary needs the bytes up to the flags.
    const std::string cut = " WARNING: Short packet. Try increasing the snap length by ";
    EXPECT_EQ(show(negotiate, "-n", 4 + 10), cut + "29\nSMB PACKET: SMBnegprot (REQUEST)\n");
    EXPECT_EQ(show(negotiate, "-n", 4 + 9), cut + "30\n[|SMB]");
}

TEST_F(Smb, HeaderAndUndescribedCommands)
{
    // An unknown command: its words as smb_vwv lines, its data dumped.
    bytes unknown = message(smb_header(0x99, 0x88, 0x0001), block({5, 0xffff}, {0x41, 0x42}));
    EXPECT_EQ(show(unknown), " \nSMB PACKET: SMBunknown (REPLY)\n" + header_text("99", "88", "1", "2 (0x2)") +
                                 "smb_vwv[0]=5 (0x5)\n"
                                 "smb_vwv[1]=65535 (0xFFFF)\n"
                                 "smb_bcc=2\n"
                                 "smb_buf[]=\n"
                                 "[000] 41 42                                             AB \n"
                                 "\n");
    // A described command.
    bytes echo = message(smb_header(0x2b), block({3}, {0xaa}));
    EXPECT_EQ(show(echo), " \nSMB PACKET: SMBecho (REQUEST)\n" + header_text("2B", "0", "0", "1 (0x1)") +
                              "ReverbCount=3 (0x3)\n"
                              "smb_bcc=1\n"
                              "smb_buf[]=\n"
                              "[000] AA                                                \\0xaa \n"
                              "\n");
    // Error class and NT status.
    bytes error = message(smb_header(0x2b, 0x80, 0, 1, 5), block({}));
    std::string text = show(error);
    EXPECT_NE(text.find("Error class   =  0x1\nError code    =  5 (0x5)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Word Count    =  0 (0x0)\nSMBError = ERRDOS - ERRnoaccess (Access denied.)\nsmb_bcc=0\n\n"),
              std::string::npos)
        << text;
    bytes status = smb_header(0x2b, 0x80, 0x4000);
    status[5] = 0x22, status[6] = 0x00, status[7] = 0x00, status[8] = 0xc0;
    text = show(message(status, block({})));
    EXPECT_NE(text.find("Word Count    =  0 (0x0)\nNTError = STATUS_ACCESS_DENIED\nsmb_bcc=0\n"), std::string::npos)
        << text;
    // The header layout ends at the word count; a byte count that was not
    // captured ends the message with the marker.
    text = show(echo, "-vv -n", 4 + 32);
    EXPECT_EQ(text.substr(text.size() - 17 - strlen(short_warning)), std::string("Word Count    =  ") + short_warning);
    text = show(echo, "-vv -n", 4 + 35);
    EXPECT_EQ(text.substr(text.size() - 26), "ReverbCount=3 (0x3)\n[|SMB]");
}

TEST_F(Smb, AndXChain)
{
    // Session setup (13 words) chained to a tree connect at offset 0x60.
    bytes h = smb_header(0x73, 0x80);
    bytes setup = block({0x75, 0x60, 1}, {});
    bytes msg = message(h, setup);
    while (msg.size() < 0x60)
        msg.push_back(0);
    put_bytes(msg, block({0xff, 0, 0}, text_bytes("IPC")));
    std::string text = show(msg);
    size_t at = text.find("Word Count    =  3 (0x3)\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + strlen("Word Count    =  3 (0x3)\n")),
              "Com2=0x75\nOff2=96 (0x60)\nAction=0x1\n"
              "smb_bcc=0\n"
              "\nSMB PACKET: SMBtconX (REPLY) (CHAINED)\n"
              "Com2=0xFF\nOff2=0 (0x0)\n"
              "Data: (2 bytes)\n[000] 00 00                                             \\0x00\\0x00 \n"
              "smb_bcc=4\n"
              "ServiceType=IPC\n"
              "\n");
    // An offset that does not grow ends the chain.
    bytes bad = message(h, block({0x75, 0x20, 1}, {}));
    text = show(bad);
    EXPECT_NE(text.find("\nSMB PACKET: SMBtconX (REPLY) (CHAINED)\nBad andX offset: 32 <= 32\n\n"),
              std::string::npos)
        << text;
}

TEST_F(Smb, Negotiate)
{
    bytes dialects = {2, 'L', 'M', '1', 0, 2, 'N', 'T', 0};
    std::string text = show(message(smb_header(0x72), block({}, dialects)));
    EXPECT_NE(text.find("Word Count    =  0 (0x0)\nsmb_bcc=9\nDialect=LM1\nDialect=NT\n\n"), std::string::npos)
        << text;
    // An NT1 reply: 17 words with the server's NT time, then the key.
    bytes words;
    le16(words, 5);                      // dialect index
    put8(words, 3);                      // security mode
    le16(words, 50);                     // max mux
    le16(words, 1);                      // virtual circuits
    le32(words, 16644);                  // max buffer
    le32(words, 65536);                  // raw size
    le32(words, 0);                      // session key
    le32(words, 0x8000e3fd);             // capabilities
    put_bytes(words, {0, 0, 0, 0, 0, 0, 0xc0, 0x01});
    le16(words, 0);                      // time zone
    put8(words, 8);                      // key length
    bytes reply = smb_header(0x72, 0x80);
    put8(reply, 17);
    put_bytes(reply, words);
    le16(reply, 2);
    put_bytes(reply, {0xa1, 0xa2});
    text = show(reply);
    size_t at = text.find("Word Count    =  17 (0x11)\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + strlen("Word Count    =  17 (0x11)\n")),
              "NT1 Protocol\nDialectIndex=5 (0x5)\nSecMode=0x3\nMaxMux=50 (0x32)\nNumVcs=1 (0x1)\n"
              "MaxBuffer=16644 (0x4104)\nRawSize=65536 (0x10000)\nSessionKey=0x0\nCapabilities=0x8000E3FD\n"
              "ServerTime=Sun Aug  6 23:42:38 2000\nTimeZone=0 (0x0)\nCryptKey=Data: (1 bytes)\n"
              "[000] 08                                                \\0x08 \n"
              "smb_bcc=2\n"
              "[000] A1 A2                                             \\0xa1\\0xa2 \n"
              "\n");
    // The core reply.
    text = show(message(smb_header(0x72, 0x80), block({0})));
    EXPECT_NE(text.find("Word Count    =  1 (0x1)\nCore Protocol\nDialectIndex=0 (0x0)smb_bcc=0\n\n"),
              std::string::npos)
        << text;
}

// Offsets in a transaction request: header 32, word count, 14 + setup
// words, byte count, then the name and the parameters and data.
bytes transaction(unsigned command, const bytes &name, const bytes &params, const bytes &data,
                  std::vector<unsigned> setup)
{
    unsigned wct = 14 + unsigned(setup.size());
    unsigned byte_area = 32 + 1 + 2 * wct + 2;
    unsigned poff = byte_area + unsigned(name.size());
    unsigned doff = poff + unsigned(params.size());
    std::vector<unsigned> words = {unsigned(params.size()), unsigned(data.size()), 0, 0, 0, 0, 0, 0, 0,
                                   unsigned(params.size()), poff, unsigned(data.size()), doff,
                                   unsigned(setup.size())};
    for (unsigned s : setup)
        words.push_back(s);
    bytes area = name;
    put_bytes(area, params);
    put_bytes(area, data);
    return message(smb_header(command), block(words, area));
}

TEST_F(Smb, TransactionMailslot)
{
    bytes announce = {1, 0, 0, 0, 0xa0, 0xbb};
    put_bytes(announce, text_bytes("HOST", false));
    put_bytes(announce, bytes(11, 0));
    put_bytes(announce, {0x20, 4, 9, 0x03, 0x10, 0x00, 0x00, 0x0f, 0x01, 0x55, 0xaa, 0x99});
    bytes msg = transaction(0x25, text_bytes("\\MAILSLOT\\BROWSE"), {}, announce, {1, 1, 2});
    std::string text = show(msg);
    size_t at = text.find("smb_bcc=");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "smb_bcc=50\nName=\\MAILSLOT\\BROWSE\n"
                               "BROWSE PACKET\n"
                               "BROWSE PACKET:\nType=0x1 (HostAnnouncement)\nUpdateCount=0x0\nRes1=0x0\n"
                               "AnnounceInterval=48032 (0xbba0)\n"
                               "Name=HOST            NameType=0x20 (Server)\n"
                               "MajorVersion=0x4\nMinorVersion=0x9\nServerType=0x1003\nElectionVersion=0x10F\n"
                               "BrowserConstant=0xAA55\nData: (1 bytes)\n"
                               "[000] 99                                                \\0x99 \n"
                               "\n")
        << text;
    // Other transactions dump their parameters and data.
    msg = transaction(0x25, text_bytes("\\PIPE\\X"), {1, 2}, {3}, {});
    text = show(msg);
    at = text.find("smb_bcc=");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "smb_bcc=11\nName=\\PIPE\\X\n"
                               "Param Data: (2 bytes)\n[000] 01 02                                             "
                               "\\0x01\\0x02 \n"
                               "Data Data: (1 bytes)\n[000] 03                                                "
                               "\\0x03 \n"
                               "\n");
}

TEST_F(Smb, Transaction2)
{
    // A reply before any request names the first subcommand.
    bytes interim = message(smb_header(0x32, 0x80), block({}));
    std::string text = show(interim);
    EXPECT_NE(text.find("Word Count    =  0 (0x0)\nTRANSACT2_OPEN\nTrans2Interim\n\n"), std::string::npos) << text;
    // A file-system-information request remembers its level for the reply.
    bytes request = transaction(0x32, {0}, {2, 0}, {}, {3});
    text = show(request);
    EXPECT_NE(text.find("TRANSACT2_QFSINFO param_length=2 data_length=0\nTotParam=2 (0x2)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("SetupCnt=1 (0x1)\nsmb_bcc=3\nInfoLevel=2 (0x2)\n\n"), std::string::npos) << text;
    bytes data = {0x22, 0x2a, 0x83, 0x18, 3, 'V', 'O', 'L'};
    unsigned doff = 32 + 1 + 20 + 2;
    bytes reply = message(smb_header(0x32, 0x80),
                          block({0, unsigned(data.size()), 0, 0, doff, 0, unsigned(data.size()), doff, 0, 0}, data));
    text = show(reply);
    size_t at = text.find("TRANSACT2_QFSINFO param_length=0");
    ASSERT_NE(at, std::string::npos) << text;
    at = text.find("smb_bcc=", at);
    EXPECT_EQ(text.substr(at), "smb_bcc=8\nCreationTime=Tue Jan  2 03:04:06 2001\nVolNameLength=3\n"
                               "VolumeLabel=VOL\n"
                               "data:\n"
                               "[000] 22 2A 83 18 03 56 4F 4C                           \"*\\0x83\\0x18\\0x03VOL \n"
                               "\n")
        << text;
}

TEST_F(Smb, LockingAndNtCreate)
{
    // Large-file locking ranges: two 32-bit halves, the high one first.
    bytes ranges;
    le16(ranges, 0x1234);
    le16(ranges, 0);
    put_bytes(ranges, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0});
    std::string text = show(message(smb_header(0x24), block({0xff, 0, 7, 0x10, 0, 0, 0, 1}, ranges)));
    size_t at = text.find("Com2=0xFF\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "Com2=0xFF\nOff2=0 (0x0)\nHandle=7 (0x7)\nLockType=0x10\nTimeOut=0 (0x0)\n"
                               "UnlockCount=0 (0x0)\nLockCount=1 (0x1)\nsmb_bcc=20\n"
                               "Process=4660 (0x1234)\nOffset=4294967298 (0x100000002)\nLength=16 (0x10)\n\n");
    // NT create: the counted path takes its byte count from NameLen, its
    // 16-bit characters after an alignment pad.
    bytes path = {0, 'a', 0, 'b', 0};
    bytes create = smb_header(0xa2, 0, 0x8000);
    put8(create, 24);
    put8(create, 0xff); // Com2
    put8(create, 0);
    le16(create, 0);    // Off2
    put8(create, 0);    // Res
    le16(create, 4);    // NameLen
    put_bytes(create, bytes(48 - 7, 0));
    le16(create, unsigned(path.size()));
    put_bytes(create, path);
    text = show(create);
    at = text.find("smb_bcc=5\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "smb_bcc=5\nPath=ab\n\n");
}

// Every captured length of a set of messages, in the checked build
// without a read outside the capture.
TEST_F(Smb, CheckedSweepEveryCaptureLength)
{
    CHECKED_SWEEP();
    bytes names = {2, 'N', 'T', 0};
    bytes chain = message(smb_header(0x73, 0x80), block({0x75, 0x2a, 1}));
    put_bytes(chain, block({0xff, 0, 0}, text_bytes("A:")));
    const bytes messages[] = {
        message(smb_header(0x72), block({}, names)),
        message(smb_header(0x99, 0x80), block({1, 2}, {1, 2, 3})),
        chain,
        transaction(0x25, text_bytes("\\MAILSLOT\\BROWSE"), {}, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 2}),
        transaction(0x25, text_bytes("\\PIPE\\LANMAN"), {0, 0, 'W', 0, 0}, {1}, {}),
        transaction(0x32, {0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x', 0}, {}, {1}),
        message(smb_header(0x24), block({0xff, 0, 7, 0x10, 0, 0, 0, 1}, bytes(20, 1))),
        message(smb_header(0x81, 0x80), block({1}, bytes(46, 0x20))),
        message(smb_header(0x2b, 0x80, 0x4000), block({1})),
    };
    std::vector<test_packet> cuts;
    for (const bytes &msg : messages) {
        bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 445, 1, 1, 0x18, 1000, {}, framed(msg)));
        for (unsigned n = 0; n <= f.size(); ++n)
            cuts.push_back({f, 0, n});
    }
    for (const char *options : {"-v -n", "-vv -n"})
        EXPECT_EQ(print_packets(DLT_EN10MB, cuts, options).size(), cuts.size());
}

} // namespace
