// DNS printer: header flags and counts of queries and responses, every
// record type it decodes, names with compression, loops, bad pointers and
// extended labels, section truncation, multicast DNS and DNS over TCP.
#include "tests/builders.h"

#include "printers/printers.h"

#include <gtest/gtest.h>

namespace {

// "www.example.com" -> 3www7example3com0; "" -> the root name.
bytes dname(const char *dotted)
{
    // An empty string skips the loop and yields the single zero byte of the root name.
    // "example.com" takes 13 bytes: 1+7 for "example", 1+3 for "com" and the closing zero. The
    // sizes expected by the tests build on such sums.
    bytes b;
    const char *s = dotted;
    while (*s != '\0') {
        const char *dot = s;
        while (*dot != '\0' && *dot != '.')
            ++dot;
        // The length goes out unchecked, so labels here must stay below 64 bytes; larger values
        // set the top two bits, which DNS reserves for pointers and extended labels. Tests that
        // want those forms spell out the bytes themselves.
        put8(b, unsigned(dot - s));
        b.insert(b.end(), s, dot);
        // Steps over the dot, or stays on the terminator so that the outer loop ends. A trailing
        // dot therefore adds no empty label in the middle of the name.
        s = *dot == '.' ? dot + 1 : dot;
    }
    put8(b, 0);
    return b;
}

// Labels of `dotted` (may be empty) followed by a pointer to `offset`.
bytes dname_ptr(const char *dotted, unsigned offset)
{
    bytes b = dname(dotted);
    // A pointer ends a name by itself, so the zero byte that dname() appended has to go. With an
    // empty `dotted` nothing is left but the two pointer bytes.
    b.pop_back();
    // The two top bits mark a pointer and leave 14 bits for the offset, counted from the start of
    // the DNS message; `offset` must not exceed 0x3FFF or it would spill into the marker.
    put16(b, 0xC000 | offset);
    return b;
}

// The four counts are written as given and are not tied to what is appended later. Callers must
// keep them in step with their question() and rr() calls, except where a test wants a mismatch.
// The result is 12 bytes long, so the first question starts at offset 12.
bytes header(unsigned id, unsigned flags, unsigned qd, unsigned an, unsigned ns, unsigned ar)
{
    bytes b;
    put16(b, id); put16(b, flags);
    put16(b, qd); put16(b, an); put16(b, ns); put16(b, ar);
    return b;
}

// Appends name, type and class, which is the name plus 4 bytes, and leaves the header count alone.
void question(bytes &m, const bytes &name, unsigned type, unsigned qclass = 1)
{
    put_bytes(m, name);
    put16(m, type);
    put16(m, qclass);
}

// The data length field is taken from `data`, so a record made here agrees with its own length;
// data that ends too early has to be built inside `data`. A record costs its owner name plus 10
// fixed bytes plus the data.
void rr(bytes &m, const bytes &name, unsigned type, const bytes &data, uint32_t ttl = 3600, unsigned rclass = 1)
{
    put_bytes(m, name);
    put16(m, type);
    put16(m, rclass);
    put32(m, ttl);
    put16(m, unsigned(data.size()));
    put_bytes(m, data);
}

// Joins pieces in the order given, so that record data mixing names, integers and raw bytes can be
// written as one expression.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

bytes u16(unsigned v) { bytes b; put16(b, v); return b; }
bytes u32(uint32_t v) { bytes b; put32(b, v); return b; }

// RESP leaves the recursion-available bit clear, which the printer marks with "-" after the id;
// RESP_RD_RA sets it and prints no mark.
constexpr unsigned QUERY_RD = 0x0100, RESP = 0x8000, RESP_RD_RA = 0x8180;
constexpr unsigned A = 1, NS = 2, CNAME = 5, SOA = 6, PTR = 12, MX = 15, TXT = 16, AAAA = 28, SRV = 33,
                   A6 = 38, DNAME = 39, OPT = 41, UNSPECA = 104, TSIG = 250;

// The usual question at offset 12, and a pointer to it.
const bytes example_com = dname("example.com");
// Holds just for messages whose first question is this name, because it is the offset right behind
// the 12-byte header.
constexpr unsigned at_question = 12;

// A UDP datagram 10.0.0.2:sport > 10.0.0.1:dport carrying msg.
bytes udp_frame(const bytes &msg, unsigned sport = 53, unsigned dport = 40000)
{
    // 17 is the IP protocol number of UDP. The addresses are fixed, so cases differ by ports and
    // message alone.
    return eth_ipv4(17, {10, 0, 0, 2}, {10, 0, 0, 1}, udp(sport, dport, msg));
}

// The DNS text of a datagram: what follows the UDP endpoints.  caplen
// counts message bytes (Ethernet, IPv4 and UDP headers are added).
std::string dns_text(const bytes &msg, const char *options = "", unsigned sport = 53, unsigned dport = 40000,
                     unsigned msg_caplen = ~0u)
{
    std::string opts = std::string("-n -K ") + options;
    // The sentinel is tested before the headers are added, since ~0u + 42 would wrap to 41 and cut
    // the packet. A msg_caplen of 11 becomes 53 captured bytes, one short of a full DNS header.
    unsigned caplen = msg_caplen == ~0u ? ~0u : 14 + 20 + 8 + msg_caplen;
    std::string out = print_packet(DLT_EN10MB, udp_frame(msg, sport, dport), opts.c_str(), caplen);
    // The search for ": " starts at the arrow, so that text printed ahead of the endpoints cannot
    // be mistaken for their end. If either mark is missing, the whole line comes back behind a
    // "<no endpoints>" tag and the failed comparison shows what was printed.
    size_t arrow = out.find(" > ");
    size_t colon = arrow == std::string::npos ? arrow : out.find(": ", arrow);
    return colon == std::string::npos ? "<no endpoints> " + out : out.substr(colon + 2);
}

// One row of a table test. The strings are borrowed pointers, so whatever they point to has to
// live until run_cases() returns.
struct dns_case {
    const char *what;
    bytes msg;
    const char *options;
    const char *expected;
    // The default means an uncut packet, which lets most rows leave out the last initializer.
    unsigned msg_caplen = ~0u;
};

void run_cases(const std::vector<dns_case> &cases, unsigned sport = 53, unsigned dport = 40000)
{
    // EXPECT rather than ASSERT keeps going after a mismatch, and `what` tells which row failed.
    for (const dns_case &c : cases)
        EXPECT_EQ(dns_text(c.msg, c.options, sport, dport, c.msg_caplen), c.expected) << c.what;
}

TEST(Dns, QueryLineThroughUdp)
{
    bytes m = header(1234, QUERY_RD, 1, 0, 0, 0);
    question(m, example_com, A);
    // 12 header bytes, 13 for the name and 4 for type and class. The same 29 shows up as the
    // closing number of many expected lines.
    ASSERT_EQ(m.size(), 29u);
    // Compares the entire line, endpoints included, which the other UDP tests strip through
    // dns_text().
    EXPECT_EQ(print_packet(DLT_EN10MB, eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 53, m)), "-n"),
              "IP 10.0.0.1.40000 > 10.0.0.2.53: 1234+ A? example.com. (29)");
}

TEST(Dns, QueryHeaderFlagsAndCounts)
{
    // Writes as many questions as `qd` says but no records at all, so the "[2a] [3n] [1au]" notes
    // can come from the header counts alone. A second question adds 17 bytes, hence 46.
    auto q = [](unsigned flags, unsigned qd, unsigned an, unsigned ns, unsigned ar) {
        bytes m = header(7, flags, qd, an, ns, ar);
        for (unsigned i = 0; i < qd; ++i)
            question(m, example_com, A);
        return m;
    };
    // Class 3 is CHAOS, which is printed because it is not the usual class 1.
    bytes chaos = header(9, 0, 1, 0, 0, 0);
    question(chaos, dname("version.bind"), TXT, 3);
    // Type 65 and class 7 exercise the numeric fallbacks "Type65" and "(Class 7)".
    bytes odd = header(9, 0, 1, 0, 0, 0);
    question(odd, dname("x"), 65, 7);
    // The opcode sits above bit 11, so 4 << 11 is 0x2000. A count is noted when it differs from
    // what the opcode leads one to expect: an ordinary query has one question and no answers,
    // while an inverse query has no question and one answer. That is why one question is silent in
    // the former and gives "[1q]" in the latter.
    run_cases({
        {"no flags", q(0, 1, 0, 0, 0), "", "7 A? example.com. (29)"},
        {"RD and CD", q(0x0110, 1, 0, 0, 0), "", "7+% A? example.com. (29)"},
        {"AA in a query", q(0x0500, 1, 0, 0, 0), "", "7+ [b2&3=0x500] A? example.com. (29)"},
        {"response code in a query", q(0x0003, 1, 0, 0, 0), "", "7 [b2&3=0x3] A? example.com. (29)"},
        {"Z bit in a query", q(0x0040, 1, 0, 0, 0), "", "7 [b2&3=0x40] A? example.com. (29)"},
        {"AD is not flagged", q(0x0020, 1, 0, 0, 0), "", "7 A? example.com. (29)"},
        {"section counts", q(QUERY_RD, 1, 2, 3, 1), "", "7+ [2a] [3n] [1au] A? example.com. (29)"},
        {"two questions", q(0, 2, 0, 0, 0), "", "7 [2q] A? example.com. A? example.com. (46)"},
        {"no question", q(0, 0, 0, 0, 0), "", "7 [0q] (12)"},
        {"notify", q(4 << 11, 1, 0, 0, 0), "", "7 notify A? example.com. (29)"},
        {"update", q(5 << 11, 1, 0, 0, 0), "", "7 update A? example.com. (29)"},
        {"opcode 15", q(15 << 11, 1, 0, 0, 0), "", "7 zoneRef A? example.com. (29)"},
        {"inverse query counts", q(1 << 11, 1, 2, 0, 0), "", "7 inv_q [1q] [2a] A? example.com. (29)"},
        {"inverse query, one answer", q(1 << 11, 0, 1, 0, 0), "", "7 inv_q (12)"},
        {"class CHAOS", chaos, "", "9 TXT CHAOS? version.bind. (30)"},
        {"unknown type and class", odd, "", "9 Type65 (Class 7)? x. (19)"},
    });
}

TEST(Dns, ResponseHeaderFlags)
{
    // The message carries a question but no records, so every row prints 0/0/0 and differs just in
    // its flags.
    auto r = [](unsigned flags) {
        bytes m = header(4321, flags, 1, 0, 0, 0);
        question(m, example_com, A);
        return m;
    };
    // Flag words combine as in 0xa885: response 0x8000, opcode 5 (0x2800), recursion available
    // 0x0080 and code 5, giving "update Refused". The "all marks" row clears 0x0080 because "-"
    // stands for that bit being absent.
    run_cases({
        {"RA set", r(RESP_RD_RA), "", "4321 0/0/0 (29)"},
        {"RA clear", r(RESP), "", "4321- 0/0/0 (29)"},
        {"AA", r(0x8480), "", "4321* 0/0/0 (29)"},
        {"TC", r(0x8280), "", "4321| 0/0/0 (29)"},
        {"AD", r(0x81a0), "", "4321$ 0/0/0 (29)"},
        {"all marks", r(0x86a0 & ~0x0080), "", "4321*-|$ 0/0/0 (29)"},
        {"NXDomain", r(0x8183), "", "4321 NXDomain 0/0/0 (29)"},
        {"code 15", r(0x818f), "", "4321 NoChange 0/0/0 (29)"},
        {"notify response", r(0xa480), "", "4321 notify* 0/0/0 (29)"},
        {"refused update", r(0xa885), "", "4321 update Refused 0/0/0 (29)"},
    });
}

// A response to "example.com" with one answer of the given type and data.
bytes answer(unsigned type, const bytes &data, uint32_t ttl = 3600)
{
    // Question and answer share the type, and the owner is a 2-byte pointer to the question. With
    // example.com that makes 41 bytes before the data: 29 + 2 + 10.
    bytes m = header(1, RESP_RD_RA, 1, 1, 0, 0);
    question(m, example_com, type);
    rr(m, dname_ptr("", at_question), type, data, ttl);
    return m;
}

TEST(Dns, RecordTypes)
{
    // A6 data is a prefix length, the address bits after that prefix, and a name that supplies the
    // prefix. A length of 64 leaves 8 address bytes plus the name.
    bytes a6_64 = cat({{64}, from_hex("0000000000000001"), dname("prefix.example")});
    // With prefix length 0 all 16 address bytes are present and no name follows.
    bytes a6_0 = cat({{0}, from_hex("20010db8000000000000000000000002")});
    // With prefix length 128 no address bytes remain, so the name comes straight after the length.
    bytes a6_128 = cat({{128}, dname("p")});
    // In order: algorithm name, 6 bytes of signing time, fudge, MAC length, the MAC, original id,
    // error and length of other data. The time and the MAC bytes do not appear in the expected
    // line.
    bytes tsig = cat({dname("hmac-md5.sig-alg.reg.int"), from_hex("00005f5e1000"), u16(300), u16(4),
                      from_hex("01020304"), u16(1), u16(0), u16(0)});
    // Three counted strings in one record: a plain one, an empty one that must still print as "",
    // and one with a newline that must come out as ^J instead of breaking the line.
    bytes txt = cat({{5}, {'h', 'e', 'l', 'l', 'o'}, {0}, {3}, {'a', '\n', 'b'}});
    // Each closing number is 41 plus the data size. MX, for example, has 2 bytes of preference and
    // 7 of name, giving 50. Rows that appear with and without -v pin down what that level adds:
    // owner names, and the data of SOA and TSIG.
    run_cases({
        {"A", answer(A, {192, 0, 2, 1}), "", "1 1/0/0 A 192.0.2.1 (45)"},
        {"A at -v shows the owner", answer(A, {192, 0, 2, 1}), "-v", "1 1/0/0 example.com. A 192.0.2.1 (45)"},
        {"AAAA", answer(AAAA, from_hex("20010db8000000000000000000000001")), "",
         "1 1/0/0 AAAA 2001:db8::1 (57)"},
        {"CNAME", answer(CNAME, dname_ptr("www", at_question)), "", "1 1/0/0 CNAME www.example.com. (47)"},
        {"NS", answer(NS, dname_ptr("ns1", at_question)), "", "1 1/0/0 NS ns1.example.com. (47)"},
        {"PTR", answer(PTR, dname("host.example")), "", "1 1/0/0 PTR host.example. (55)"},
        {"DNAME", answer(DNAME, dname("example.net")), "", "1 1/0/0 DNAME example.net. (54)"},
        {"MX", answer(MX, cat({u16(10), dname_ptr("mail", at_question)})), "",
         "1 1/0/0 MX mail.example.com. 10 (50)"},
        {"TXT strings, empty and unprintable", answer(TXT, txt), "", "1 1/0/0 TXT \"hello\" \"\" \"a^Jb\" (52)"},
        {"SRV", answer(SRV, cat({u16(1), u16(5), u16(5060), dname_ptr("sip", at_question)})), "",
         "1 1/0/0 SRV sip.example.com.:5060 1 5 (53)"},
        {"SOA at -v", answer(SOA, cat({dname_ptr("ns", at_question), dname_ptr("admin", at_question), u32(2024),
                                        u32(7200), u32(900), u32(1209600), u32(86400)})),
         "-v", "1 1/0/0 example.com. SOA ns.example.com. admin.example.com. 2024 7200 900 1209600 86400 (74)"},
        {"SOA data hidden without -v", answer(SOA, cat({dname("a"), dname("b"), bytes(20, 0)})), "",
         "1 1/0/0 SOA (67)"},
        {"A6 with a prefix", answer(A6, a6_64), "", "1 1/0/0 A6 64 ::1 prefix.example. (66)"},
        {"A6 without prefix", answer(A6, a6_0), "", "1 1/0/0 A6 0 2001:db8::2 (58)"},
        {"A6 all prefix", answer(A6, a6_128), "", "1 1/0/0 A6 p. (45)"},
        {"A6 bad prefix length", answer(A6, {129}), "", "1 1/0/0 A6 129(bad plen) (42)"},
        {"UNSPECA", answer(UNSPECA, {'o', 'k', 0x01}), "", "1 1/0/0 UNSPECAok^A (44)"},
        {"TSIG at -v", answer(TSIG, tsig), "-v",
         "1 1/0/0 example.com. TSIG hmac-md5.sig-alg.reg.int. fudge=300 maclen=4 origid=1 error=0 otherlen=0 (87)"},
        {"TSIG without -v", answer(TSIG, tsig), "", "1 1/0/0 TSIG (87)"},
        {"type without data printer", answer(99, {3, 'v', '=', '1'}), "", "1 1/0/0 SPF (45)"},
        {"unknown type", answer(999, {}), "", "1 1/0/0 Type999 (41)"},
    });
}

TEST(Dns, RecordClassTtlAndOpt)
{
    bytes chaos = header(2, RESP, 1, 1, 0, 0);
    question(chaos, dname("version.bind"), TXT, 3);
    rr(chaos, dname_ptr("", at_question), TXT, {3, '9', '.', '1'}, 0, 3);

    bytes opt = header(3, QUERY_RD, 1, 0, 0, 1);
    question(opt, example_com, A);
    // OPT reuses the fixed fields: the class holds the UDP payload size, here 1232, and the TTL
    // holds flags, of which 0x8000 is the DO bit printed as "OK". This is why no TTL may be shown
    // for it even at -vvv.
    rr(opt, dname(""), OPT, {}, 0x00008000, 1232);
    bytes opt_no_do = header(3, RESP_RD_RA, 1, 0, 0, 1);
    question(opt_no_do, example_com, A);
    rr(opt_no_do, dname(""), OPT, {}, 0, 4096);

    // 90061 seconds is 86400 + 3600 + 60 + 1, so each unit of the TTL format appears once. A zero
    // TTL must still print "[0s]" rather than nothing.
    run_cases({
        {"class of a record", chaos, "", "2- 1/0/0 CHAOS TXT \"9.1\" (46)"},
        {"TTL at -vvv", answer(A, {192, 0, 2, 1}, 3600), "-vvv",
         "1 q: A? example.com. 1/0/0 example.com. [1h] A 192.0.2.1 (45)"},
        {"composite TTL", answer(A, {192, 0, 2, 1}, 90061), "-vvv",
         "1 q: A? example.com. 1/0/0 example.com. [1d1h1m1s] A 192.0.2.1 (45)"},
        {"zero TTL", answer(A, {192, 0, 2, 1}, 0), "-vvv",
         "1 q: A? example.com. 1/0/0 example.com. [0s] A 192.0.2.1 (45)"},
        {"OPT with DO in a query", opt, "-vv", "3+ [1au] A? example.com. ar: . OPT UDPsize=1232 OK (40)"},
        {"OPT at -vvv has no TTL", opt, "-vvv", "3+ [1au] A? example.com. ar: . OPT UDPsize=1232 OK (40)"},
        {"OPT in a response", opt_no_do, "-vv", "3 q: A? example.com. 0/0/1 ar: . OPT UDPsize=4096 (40)"},
        {"additional section hidden below -vv", opt_no_do, "-v", "3 0/0/1 (40)"},
    });
}

// A negative answer with the zone's SOA in the authority section, and a
// full response with every section.
TEST(Dns, ResponseSections)
{
    bytes nx = header(77, 0x8583, 1, 0, 1, 0);
    question(nx, dname("nothere.example.com"), A);
    // "nothere" takes 8 bytes with its length, so 12 + 8 is where "example.com" begins inside the
    // question name.
    rr(nx, dname_ptr("", 12 + 8), SOA,
       cat({dname_ptr("ns", 12 + 8), dname_ptr("hostmaster", 12 + 8), u32(1), u32(2), u32(3), u32(4), u32(5)}));

    bytes full = header(78, 0x8580, 1, 2, 1, 1);
    question(full, dname("www.example.com"), CNAME);
    // Here the first label "www" takes 4 bytes, so 12 + 4 points at "example.com", while plain 12
    // refers to the full www name.
    rr(full, dname_ptr("", 12), CNAME, dname_ptr("web", 12 + 4));
    rr(full, dname_ptr("web", 12 + 4), A, {192, 0, 2, 80});
    rr(full, dname_ptr("", 12 + 4), NS, dname_ptr("ns", 12 + 4));
    rr(full, dname_ptr("ns", 12 + 4), AAAA, from_hex("20010db8000000000000000000000053"));

    // The answer's pointer to 12 names the first question, even though a second one lies between
    // them.
    bytes two_q = header(79, RESP_RD_RA, 2, 1, 0, 0);
    question(two_q, example_com, A);
    question(two_q, dname("example.net"), AAAA);
    rr(two_q, dname_ptr("", 12), A, {192, 0, 2, 1});

    // A zone-change notification: a query that carries the new SOA as its
    // answer (shown only at -vv) and sets AA.
    bytes notify = header(80, 0x2400, 1, 1, 0, 0);
    question(notify, example_com, SOA);
    rr(notify, dname_ptr("", 12), SOA,
       cat({dname_ptr("ns", 12), dname_ptr("admin", 12), u32(9), u32(2), u32(3), u32(4), u32(5)}));

    // Pairs of rows on the same message fix the verbosity levels: -v adds owner names, while
    // question text in responses and the authority and additional sections need -vv.
    run_cases({
        {"query with an answer", notify, "-vv",
         "80 notify [b2&3=0x2400] [1a] SOA? example.com. example.com. SOA ns.example.com. admin.example.com. "
         "9 2 3 4 5 (74)"},
        {"query answer hidden below -vv", notify, "-v", "80 notify [b2&3=0x2400] [1a] SOA? example.com. (74)"},
        {"negative answer", nx, "", "77 NXDomain* 0/1/0 (87)"},
        {"negative answer at -vv", nx, "-vv",
         "77 NXDomain* q: A? nothere.example.com. 0/1/0 ns: example.com. SOA ns.example.com. "
         "hostmaster.example.com. 1 2 3 4 5 (87)"},
        {"every section", full, "-vv",
         "78* q: CNAME? www.example.com. 2/1/1 www.example.com. CNAME web.example.com., web.example.com. A "
         "192.0.2.80 ns: example.com. NS ns.example.com. ar: ns.example.com. AAAA 2001:db8::53 (119)"},
        {"every section without -vv", full, "",
         "78* 2/1/1 CNAME web.example.com., A 192.0.2.80 (119)"},
        {"two questions, skipped", two_q, "", "79 [2q], 1/0/0 A 192.0.2.1 (62)"},
        {"two questions at -vv", two_q, "-vv",
         "79 [2q] q: A? example.com., q: AAAA? example.net. 1/0/0 example.com. A 192.0.2.1 (62)"},
    });
}

TEST(Dns, NamesAndLabels)
{
    // An answer whose owner name is a pointer to itself.
    bytes self_loop = header(5, RESP_RD_RA, 1, 1, 0, 0);
    question(self_loop, example_com, A);
    // The owner name starts at the current end of the message, offset 29, so a pointer to that
    // value refers to its own two bytes.
    size_t owner = self_loop.size();
    rr(self_loop, dname_ptr("", unsigned(owner)), A, {1, 2, 3, 4});
    // Two names pointing at each other.
    bytes ping_pong = header(5, QUERY_RD, 1, 0, 0, 0);
    // One name is enough for a cycle: at offset 12 lies the label "a", followed by a pointer back
    // to 12. Each pass prints another "a." until the printer gives up with <LOOP>.
    question(ping_pong, dname_ptr("a", 12), A);
    // A pointer beyond the message.
    bytes far = header(5, RESP_RD_RA, 1, 1, 0, 0);
    question(far, example_com, A);
    // 0x3fff is the largest offset a pointer can hold, far outside this 45-byte message.
    rr(far, dname_ptr("", 0x3fff), A, {1, 2, 3, 4});
    // A pointer into the middle of the question name ("com.").
    bytes suffix = header(5, RESP_RD_RA, 1, 1, 0, 0);
    question(suffix, example_com, A);
    // 12 + 8 skips the length byte and letters of "example" and lands on the length byte of "com".
    rr(suffix, dname_ptr("", 12 + 8), A, {1, 2, 3, 4});
    // Pointer chain: www -> example.com at the question.
    bytes chain = header(5, RESP_RD_RA, 1, 2, 0, 0);
    question(chain, example_com, A);
    size_t www = chain.size();
    rr(chain, dname_ptr("www", 12), CNAME, dname_ptr("", unsigned(www)));
    // Resolving this owner takes two hops: to offset 29, where "www" is found, and from there to
    // 12 for "example.com".
    rr(chain, dname_ptr("", unsigned(www)), A, {1, 2, 3, 4});
    // Extended labels: an unknown type, and bit strings.
    bytes elt = header(6, QUERY_RD, 1, 0, 0, 0);
    // A length byte with top bits 01 is an extended label and its low six bits give the kind. 0x42
    // is kind 2, which the printer does not know, so it cannot tell where the name ends and has to
    // stop.
    question(elt, {0x42, 0x08, 0xff, 0}, A);
    bytes elt_data = answer(CNAME, {1, 'a', 0x42, 0});
    bytes bits = header(6, QUERY_RD, 1, 0, 0, 0);
    // 0x41 starts a bit string, followed by its bit count. Bits beyond the count must be masked
    // off: 12 bits of ab cd print as xabc, 7 bits of ff as xfe, and 3 bits of ff as the single
    // digit xe.
    question(bits, {0x41, 12, 0xab, 0xcd, 0x41, 7, 0xff, 0x41, 3, 0xff, 0x41, 16, 0x12, 0x34, 0}, PTR);
    bytes bits256 = header(6, QUERY_RD, 1, 0, 0, 0);
    // A count of 0 stands for 256 bits, so 32 data bytes follow.
    question(bits256, cat({{0x41, 0}, bytes(32, 0x5a), {0}}), PTR);
    bytes bits_cut = header(6, RESP_RD_RA, 0, 1, 0, 0);
    // With no question the record begins at offset 12. The row's capture of 12 + 4 bytes keeps the
    // label type, the count and two of the three data bytes, hence "x1122...".
    rr(bits_cut, {0x41, 24, 0x11, 0x22, 0x33, 0}, A, {1, 2, 3, 4});
    // 0x80-0xBF: a plain label of that many bytes.
    bytes long_label = header(6, QUERY_RD, 1, 0, 0, 0);
    // The length byte 0x80 is written by hand, and the expected name is 128 letters long; 12 + 1 +
    // 128 + 1 + 4 gives 146.
    question(long_label, cat({{0x80}, bytes(128, 'z'), {0}}), A);
    bytes root = header(6, QUERY_RD, 1, 0, 0, 0);
    question(root, dname(""), NS);

    // Without -v the owner is stepped over and its pointer is not followed, so the self-pointing
    // name does no harm there and the record prints normally. The string built for the 128-byte
    // label is a temporary that lives until this whole call ends, which is long enough for its
    // c_str().
    run_cases({
        {"pointer to itself", self_loop, "-v", "5 1/0/0 <LOOP>[|domain]"},
        {"pointer to itself, skipped at -v0", self_loop, "", "5 1/0/0 A 1.2.3.4 (45)"},
        {"pointers to each other", ping_pong, "", "5+ A? a.a.a.a.a.a.a.<LOOP>[|domain]"},
        {"pointer past the end", far, "-v", "5 1/0/0 [|domain]"},
        {"pointer to a suffix", suffix, "-v", "5 1/0/0 com. A 1.2.3.4 (45)"},
        {"pointer chain", chain, "-v",
         "5 2/0/0 www.example.com. CNAME www.example.com., www.example.com. A 1.2.3.4 (63)"},
        {"unknown extended label in a question", elt, "", "6+[|domain]"},
        {"unknown extended label in a name", elt_data, "", "1 1/0/0 CNAME a.<ELT 2>[|domain]"},
        {"bit-string labels", bits, "", "6+ PTR? \\[xabc/12].\\[xfe/7].\\[xe/3].\\[x1234/16]. (31)"},
        {"bit-string label of 256 bits", bits256, "",
         "6+ PTR? \\[x5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a/256]. (51)"},
        {"bit-string label cut short", bits_cut, "-v", "6 [0q] 1/0/0 \\[x1122.../24][|domain]", 12 + 4},
        {"label of 128 bytes", long_label, "",
         ("6+ A? " + std::string(128, 'z') + ". (146)").c_str()},
        {"root name", root, "", "6+ NS? . (17)"},
    });
}

// Counts beyond the message and records cut by the capture length.
TEST(Dns, TruncationAndShortMessages)
{
    bytes a_answer = answer(A, {192, 0, 2, 1});                    // 45 bytes
    bytes too_many = a_answer;
    // Offset 6 is the answer count. It now claims five records where one exists, and the line must
    // show the claimed 5 before it stops.
    set16(too_many, 6, 5);
    bytes few_q = header(8, RESP_RD_RA, 3, 0, 0, 0);
    question(few_q, example_com, A);
    bytes query_few_q = header(8, QUERY_RD, 2, 0, 0, 0);
    question(query_few_q, example_com, A);
    bytes mx = answer(MX, cat({u16(10), dname_ptr("mail", at_question)}));  // 50 bytes
    // The string claims 5 bytes but the record and the message end after 2, so the opening quote
    // and "ab" print without a closing quote.
    bytes txt = answer(TXT, {5, 'a', 'b'});
    // Authority counts: a response reports the records it cannot reach; a
    // query counts off the one it stops at.
    bytes resp_ns = header(9, RESP_RD_RA, 1, 0, 2, 0);
    question(resp_ns, example_com, A);
    rr(resp_ns, dname_ptr("", 12), NS, dname_ptr("ns", 12));
    bytes query_ns = resp_ns;
    // Clearing the flags at offset 2 turns the same bytes into a query, so the two authority rows
    // differ in nothing but the path taken through the printer.
    set16(query_ns, 2, 0);
    bytes query_ns3 = query_ns;
    // Offset 8 is the authority count. Three claimed with one present leaves two missing, which is
    // what brings the truncation marker back for a query.
    set16(query_ns3, 8, 3);
    bytes aaaa = answer(AAAA, from_hex("20010db8000000000000000000000001"));
    // Two names without the five 32-bit numbers that should follow them.
    bytes soa = answer(SOA, cat({dname("a"), dname("b")}));

    // In the 45-byte answer the header fills 0-11, the question 12-28, the owner pointer 29-30,
    // the fixed fields 31-40 and the address 41-44; the cuts at 11, 20, 30, 35 and 43 each land in
    // a different one. A cut in the fixed fields prints no marker, and the closing (45) is the
    // full message length, not the captured one.
    run_cases({
        {"header cut", a_answer, "", "[|domain]", 11},
        {"answer count above the records", too_many, "", "1 5/0/0 A 192.0.2.1[|domain]"},
        {"question count above the questions", few_q, "", "8 [3q],[|domain]"},
        {"query with a missing question", query_few_q, "", "8+ [2q] A? example.com.[|domain]"},
        {"question cut", a_answer, "-vv", "1 q:[|domain]", 20},
        {"record data cut", a_answer, "", "1 1/0/0 A[|domain]", 43},
        {"record fixed fields cut", a_answer, "", "1 1/0/0 (45)", 35},
        {"record fixed fields cut at -v", a_answer, "-v", "1 1/0/0 example.com. (45)", 35},
        {"record name cut", a_answer, "-v", "1 1/0/0 [|domain]", 30},
        {"MX name cut", mx, "", "1 1/0/0 MX[|domain]", 48},
        {"TXT string beyond its record", txt, "", "1 1/0/0 TXT \"ab[|domain]"},
        {"AAAA cut", aaaa, "", "1 1/0/0 AAAA[|domain]", 50},
        {"SOA numbers missing", soa, "-v", "1 1/0/0 example.com. SOA a. b.[|domain]"},
        {"response authority beyond the data", resp_ns, "-vv",
         "9 q: A? example.com. 0/2/0 ns: example.com. NS ns.example.com.[|domain]"},
        {"query authority beyond the data", query_ns, "-vv",
         "9 [2n] A? example.com. ns: example.com. NS ns.example.com. (46)"},
        {"query authority two beyond the data", query_ns3, "-vv",
         "9 [3n] A? example.com. ns: example.com. NS ns.example.com.[|domain]"},
    });
}

TEST(Dns, Multicast)
{
    bytes qu = header(0, 0, 2, 0, 0, 0);
    // In multicast DNS the top bit of a question's class asks for a unicast reply (QU) and the
    // rest is the class, so 0x8001 is class 1 with QU. Read as a plain class it is 32769, the
    // value expected when the ports are not both 5353.
    question(qu, dname("_http._tcp.local"), PTR, 0x8001);
    question(qu, dname("printer.local"), A, 1);
    bytes chaos_qu = header(0, 0, 1, 0, 0, 0);
    question(chaos_qu, dname("x.local"), TXT, 0x8003);
    bytes announce = header(0, 0x8400, 0, 2, 0, 0);
    // In a record the same top bit means cache flush. With no question this owner name sits at
    // offset 12, where the next record's pointer finds it.
    rr(announce, dname("printer.local"), A, {10, 0, 0, 5}, 120, 0x8001);
    rr(announce, dname_ptr("", 12), AAAA, from_hex("fe800000000000000000000000000005"), 120, 1);

    run_cases({
        {"QU and QM questions", qu, "", "0 [2q] PTR (QU)? _http._tcp.local. A (QM)? printer.local. (53)"},
        {"QU with another class", chaos_qu, "", "0 TXT CHAOS (QU)? x.local. (25)"},
        {"cache flush", announce, "-v",
         "0*- [0q] 2/0/0 printer.local. (Cache flush) A 10.0.0.5, printer.local. AAAA fe80::5 (69)"},
    }, 5353, 5353);

    // From port 53 to 5353 the message is unicast DNS: the top bit is part
    // of the class.
    EXPECT_EQ(dns_text(qu, "", 53, 5353), "0 [2q] PTR (Class 32769)? _http._tcp.local. A? printer.local. (53)");
}

TEST(Dns, OverTcp)
{
    bytes m = header(1234, QUERY_RD, 1, 0, 0, 0);
    question(m, example_com, A);
    // DNS over TCP puts a 2-byte length before each message, so 29 bytes of DNS make the 31 bytes
    // of TCP payload checked below.
    bytes payload = cat({u16(unsigned(m.size())), m});
    std::string line = print_packet(
        DLT_EN10MB, eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 53, 1, 1, 0x18, 502, {}, payload)), "-n -S");
    EXPECT_NE(line.find("length 31"), std::string::npos) << line;
    const std::string tail = "1234+ A? example.com. (29)";
    // The size test comes first because the subtraction would wrap around if the line were shorter
    // than the expected tail.
    EXPECT_TRUE(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        << line;

    // Port 5353 over TCP is plain DNS: no QU/QM marks.
    bytes mq = header(0, 0, 1, 0, 0, 0);
    question(mq, dname("a.local"), A, 0x8001);
    payload = cat({u16(unsigned(mq.size())), mq});
    line = print_packet(
        DLT_EN10MB, eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 5353, 1, 1, 0x18, 502, {}, payload)),
        "-n -S");
    EXPECT_NE(line.find("0 A (Class 32769)? a.local. (25)"), std::string::npos) << line;
}

} // namespace

namespace {

// Every capture length of messages that use every decoder: each prints
// either its full line or stops at a truncation marker, and never reads a
// byte that was not captured (the checked build aborts on such a read).
TEST(Dns, EveryCaptureLength)
{
    // The counts must match the calls below: two questions, nine answers up to the CNAME, the SOA
    // as authority, then OPT and DNAME as additional records.
    bytes rich = header(42, 0x8580, 2, 9, 1, 2);
    question(rich, example_com, 255);
    // A bit-string label followed by a compression pointer, so that cuts also fall between the two
    // and inside each.
    question(rich, {0x41, 12, 0xab, 0xcd, 0xc0, 12}, PTR);
    rr(rich, dname_ptr("", 12), A, {192, 0, 2, 1});
    rr(rich, dname_ptr("v6", 12), AAAA, from_hex("20010db8000000000000000000000001"));
    rr(rich, dname_ptr("", 12), MX, cat({u16(5), dname_ptr("mx", 12)}));
    rr(rich, dname_ptr("", 12), TXT, {2, 'h', 'i', 1, '!'});
    rr(rich, dname_ptr("_sip._udp", 12), SRV, cat({u16(0), u16(1), u16(5060), dname_ptr("sip", 12)}));
    rr(rich, dname_ptr("", 12), A6, cat({{64}, bytes(8, 1), dname_ptr("p", 12)}));
    rr(rich, dname_ptr("", 12), UNSPECA, {'x', 'y'});
    rr(rich, dname("t"), TSIG, cat({dname("alg"), bytes(6, 0), u16(300), u16(2), {9, 9}, u16(1), u16(0), u16(0)}));
    rr(rich, dname_ptr("", 12), CNAME, dname_ptr("alias", 12));
    rr(rich, dname_ptr("", 12), SOA, cat({dname_ptr("ns", 12), dname_ptr("h", 12), bytes(20, 7)}));
    rr(rich, dname(""), OPT, {}, 0x8000, 4096);
    rr(rich, {0x41, 4, 0xa0, 0}, DNAME, dname("a.b"));

    // One question, one TXT answer, NS and A as authority, and OPT as additional record. The class
    // 0x8001 is read differently on the two ports tried below.
    bytes query = header(43, QUERY_RD, 1, 1, 2, 1);
    question(query, dname("q.example"), TXT, 0x8001);
    rr(query, dname_ptr("", 12), TXT, {3, 'a', 'b', 'c'}, 60, 0x8001);
    rr(query, dname_ptr("", 12), NS, dname_ptr("ns", 12));
    rr(query, dname_ptr("ns", 12), A, {10, 0, 0, 1});
    rr(query, dname(""), OPT, {}, 0, 1232);

    for (const bytes *m : {&rich, &query}) {
        // Used as both source and destination, so 5353 selects the multicast reading and 53 the
        // unicast one.
        for (unsigned port : {53u, 5353u}) {
            for (const char *v : {"", "-v", "-vvv"}) {
                std::string full = dns_text(*m, v, port, port);
                std::string length = " (" + std::to_string(m->size()) + ")";
                // The uncut line has to end with the message length; otherwise the looser test in
                // the inner loop would have nothing sound to compare against, so the test stops
                // here.
                ASSERT_TRUE(full.size() > length.size() &&
                            full.compare(full.size() - length.size(), length.size(), length) == 0)
                    << v << " " << full;
                // Starts with no DNS bytes captured at all and ends one byte short of the full
                // message.
                for (unsigned cap = 0; cap < m->size(); ++cap) {
                    std::string cut = dns_text(*m, v, port, port, cap);
                    bool marked = cut.find("[|domain]") != std::string::npos;
                    bool ended = cut.size() >= length.size() &&
                                 cut.compare(cut.size() - length.size(), length.size(), length) == 0;
                    // A cut line may lack the marker, as when a record's fixed fields are
                    // incomplete, but then it must still close with the full message length. What
                    // is ruled out is a line that simply breaks off.
                    EXPECT_TRUE(marked || ended) << v << " caplen " << cap << ": " << cut;
                }
            }
        }
    }
}

} // namespace
