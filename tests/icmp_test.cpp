// ICMP printer: every message type, the quoted datagram, the checksum,
// RFC 4884 extension objects and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ICMP message with its checksum: type, code, the 32-bit word at bytes 4-7,
// then the body.
bytes icmp(unsigned type, unsigned code, uint32_t word, const bytes &body = {})
{
    // Bytes are appended in wire order, so the offsets follow from the order of the calls: type 0,
    // code 1, checksum 2-3, word 4-7, body from 8.
    bytes b;
    put8(b, type);
    put8(b, code);
    // The checksum field must be zero while the sum is taken, so a placeholder goes in here and
    // set16 fills it at the end. The sum covers the body too, so anything appended after set16
    // would make the message fail its own check.
    put16(b, 0);
    put32(b, word);
    put_bytes(b, body);
    set16(b, 2, test_checksum(b.data(), b.size()));
    return b;
}

// The message in an IPv4 datagram from 10.0.0.1 to 10.0.0.2 in an Ethernet
// frame.
bytes frame(const bytes &msg, unsigned frag = 0x4000)
{
    // The headers are 14 bytes of Ethernet and 20 of IPv4, which is where the 34 in show() comes
    // from. The default frag 0x4000 is the don't-fragment bit; 0x2000 is more-fragments, which the
    // checksum test uses.
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(1, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(msg.size()), 64, 1, frag));
    put_bytes(f, msg);
    return f;
}

// A quoted UDP datagram from 10.0.0.2 to 192.168.1.9 with 4 payload bytes.
bytes quoted_udp(unsigned dport)
{
    bytes u = udp(40000, dport, {1, 2, 3, 4});
    // The IPv4 header is built first because the UDP checksum also covers the addresses in it. The
    // checksum then has to be stored in u before u is appended, as put_bytes copies the bytes into
    // ip. The result is 20 + 8 + 4 = 32 bytes, so an ICMP message quoting it is 40 bytes long.
    bytes ip = ipv4(17, {10, 0, 0, 2}, {192, 168, 1, 9}, unsigned(u.size()), 1, 7);
    set16(u, 6, pseudo_checksum(ip, u, 17));
    put_bytes(ip, u);
    return ip;
}

// A quoted TCP SYN from 10.0.0.2 to 192.168.1.9.
bytes quoted_tcp(unsigned dport)
{
    // Sequence 1000, acknowledgement 0, SYN flag and window 512. With a 20-byte TCP header and no
    // payload the quoted datagram is 40 bytes and the ICMP message 48. The checksum at offset 16
    // is filled in the same order as in quoted_udp(), and the verbose test relies on it being
    // reported as correct.
    bytes t = tcp(40000, dport, 1000, 0, 0x02, 512);
    bytes ip = ipv4(6, {10, 0, 0, 2}, {192, 168, 1, 9}, unsigned(t.size()), 1, 7);
    set16(t, 16, pseudo_checksum(ip, t, 6));
    put_bytes(ip, t);
    return ip;
}

// A quoted IPv4 header of another protocol with 4 bytes after it.
bytes quoted_proto(unsigned proto, const bytes &after)
{
    // No transport header is built here: the caller's bytes directly follow the 20-byte header, so
    // the first two stand where a source port would be and the next two where a destination port
    // would be.
    bytes ip = ipv4(uint8_t(proto), {10, 0, 0, 2}, {192, 168, 1, 9}, unsigned(after.size()), 1, 7);
    put_bytes(ip, after);
    return ip;
}

// This must match what quoted_udp(40001) builds: ttl 1, id 7 and a total length of 20 + 8 + 4 =
// 32. A change to that builder has to be repeated here, since the -v tests append this text to the
// ICMP line.
const char *const udp_inner = "\n\tIP (tos 0x0, ttl 1, id 7, offset 0, flags [DF], proto UDP (17), length 32)"
                              "\n    10.0.0.2.40000 > 192.168.1.9.40001: UDP, length 4";

// The packet's text; caplen counts from the ICMP header.
std::string show(const bytes &msg, const char *options = "-n", unsigned caplen = ~0u, unsigned frag = 0x4000)
{
    // The 34 bytes are the Ethernet and IPv4 headers, so a caplen of 0 still captures both of them
    // whole. The value ~0u means no limit and is passed on unchanged; adding 34 to it would wrap
    // around to 33 and cut the packet inside the IPv4 header.
    return print_packet(DLT_EN10MB, frame(msg, frag), options, caplen == ~0u ? ~0u : 34 + caplen);
}

// Text of the -v IPv4 line before the ICMP text of a message of n bytes.
std::string verbose_ip(size_t n, const char *flags = "DF")
{
    // The fixed values mirror the header made by frame(): ttl 64, id 1, protocol 1. The length
    // adds the 20-byte IPv4 header to n, so a 40-byte message gives "length 60". It is the length
    // of the whole message, also when the capture is cut short.
    return "IP (tos 0x0, ttl 64, id 1, offset 0, flags [" + std::string(flags) + "], proto ICMP (1), length " +
           std::to_string(20 + n) + ")\n    10.0.0.1 > 10.0.0.2: ";
}

// Each row's text after "IP 10.0.0.1 > 10.0.0.2: ".
void run_cases(const std::vector<message_case> &cases)
{
    // show() has a fourth parameter, and default arguments are lost when a function is passed as a
    // value. The lambda takes just the three that a table row supplies and leaves frag at its
    // default.
    auto framed = [](const bytes &msg, const char *options, unsigned caplen) { return show(msg, options, caplen); };
    run_message_cases(cases, framed, "IP 10.0.0.1 > 10.0.0.2: ");
}

// Marks a table row as fully captured; show() recognises this same value and adds no header length
// to it.
const unsigned all = ~0u;

bytes router_advert(unsigned count, unsigned size, unsigned lifetime, const bytes &entries)
{
    // The count goes in byte 4, the entry size in byte 5 and the lifetime in bytes 6-7, so count
    // 2, size 2 and lifetime 1800 give 0x02020708. The count and size are not derived from
    // entries, which lets a row announce something other than what it carries. Nothing is masked,
    // so a size above 255 would spill into the count.
    return icmp(9, 0, count << 24 | size << 16 | lifetime, entries);
}

bytes entry(std::initializer_list<uint8_t> addr, uint32_t pref)
{
    // Four address bytes and a 32-bit preference make 8 bytes, or two 32-bit words, which is why
    // the well-formed advertisements pass a size of 2.
    bytes b(addr);
    put32(b, pref);
    return b;
}

bytes cat(bytes a, const bytes &b)
{
    // The first argument is taken by value, so appending to it leaves the caller's bytes alone and
    // calls can be nested.
    put_bytes(a, b);
    return a;
}

} // namespace

TEST(Icmp, EchoAndInformationalTypes)
{
    // Times are in milliseconds: 3723004 is 3600 + 120 + 3 seconds and 4 ms, shown as
    // 01:02:03.004. 90000000 is exactly 25 hours and must come out as 25:00:00.000, not wrapped to
    // 01:00:00.000.
    bytes ts_body;
    put32(ts_body, 3723004);
    put32(ts_body, 90000000);
    put32(ts_body, 0);
    // A row holds its name, the message, the options, the capture length and the expected text.
    // The echo and time stamp words carry the id in the upper 16 bits and the sequence in the
    // lower, so 0x12340007 prints as id 4660, seq 7. Lengths include the 8-byte ICMP header: 56
    // bytes of echo data give 64.
    run_cases({
        {"echo request", icmp(8, 0, 0x00010002, bytes(56, 0xab)), "-n", all,
         "ICMP echo request, id 1, seq 2, length 64"},
        {"echo reply", icmp(0, 0, 0x12340007), "-n", all, "ICMP echo reply, id 4660, seq 7, length 8"},
        {"time stamp query", icmp(13, 0, 0x00030004, bytes(12, 0)), "-n", all,
         "ICMP time stamp query id 3 seq 4, length 20"},
        {"time stamp reply, hours not reduced", icmp(14, 0, 0x00030004, ts_body), "-n", all,
         "ICMP time stamp reply id 3 seq 4: org 01:02:03.004, recv 25:00:00.000, xmit 00:00:00.000, length 20"},
        {"mask reply", icmp(18, 0, 0, {0xff, 0xff, 0xff, 0x00}), "-n", all,
         "ICMP address mask is 0xffffff00, length 12"},
        {"source quench", icmp(4, 0, 0, quoted_udp(40001)), "-n", all, "ICMP source quench, length 40"},
        {"router solicitation", icmp(10, 0, 0), "-n", all, "ICMP router solicitation, length 8"},
        {"information request", icmp(15, 0, 0), "-n", all, "ICMP information request, length 8"},
        {"information reply", icmp(16, 0, 0), "-n", all, "ICMP information reply, length 8"},
        {"mask request", icmp(17, 0, 0, bytes(4, 0)), "-n", all, "ICMP address mask request, length 12"},
        {"unknown type", icmp(42, 3, 0), "-n", all, "ICMP type-#42, length 8"},
    });
}

TEST(Icmp, UnreachableByCode)
{
    // The payload size of 12 counts 4 option bytes and an 8-byte UDP header, because the builder
    // itself only makes a 20-byte header. The first byte then becomes 0x46, a header of 6 words or
    // 24 bytes. A printer that assumed 20 bytes would take the last two option bytes, 0x0100, for
    // the destination port and show 256 instead of 69.
    bytes with_options = ipv4(17, {10, 0, 0, 2}, {192, 168, 1, 9}, 12);
    with_options[0] = 0x46; // one 4-byte option word: the port lies 4 bytes later
    put_bytes(with_options, {1, 1, 1, 0});
    put_bytes(with_options, udp(40000, 69, {}));
    // The address in each text is the destination of the quoted datagram, not of the outer one.
    // Port names appear only in the rows without -n. Protocol 132 is shown by number with its port
    // from the third and fourth byte after the quoted header, 0x0b5a = 2906. For code 4 the MTU is
    // the low half of the word at bytes 4-7, and zero there drops the "(mtu ...)" part.
    run_cases({
        {"net", icmp(3, 0, 0, quoted_udp(40001)), "-n", all, "ICMP net 192.168.1.9 unreachable, length 40"},
        {"host", icmp(3, 1, 0, quoted_udp(40001)), "-n", all, "ICMP host 192.168.1.9 unreachable, length 40"},
        {"protocol", icmp(3, 2, 0, quoted_udp(40001)), "-n", all,
         "ICMP 192.168.1.9 protocol 17 unreachable, length 40"},
        {"udp port by name", icmp(3, 3, 0, quoted_udp(53)), "", all,
         "ICMP 192.168.1.9 udp port domain unreachable, length 40"},
        {"udp port with -n", icmp(3, 3, 0, quoted_udp(53)), "-n", all,
         "ICMP 192.168.1.9 udp port 53 unreachable, length 40"},
        {"tcp port by name", icmp(3, 3, 0, quoted_tcp(80)), "", all,
         "ICMP 192.168.1.9 tcp port http unreachable, length 48"},
        {"other protocol port", icmp(3, 3, 0, quoted_proto(132, {0x0b, 0x59, 0x0b, 0x5a})), "-n", all,
         "ICMP 192.168.1.9 protocol 132 port 2906 unreachable, length 32"},
        {"port behind quoted options", icmp(3, 3, 0, with_options), "-n", all,
         "ICMP 192.168.1.9 udp port 69 unreachable, length 40"},
        {"need to frag with mtu", icmp(3, 4, 1400, quoted_udp(40001)), "-n", all,
         "ICMP 192.168.1.9 unreachable - need to frag (mtu 1400), length 40"},
        {"need to frag without mtu", icmp(3, 4, 0, quoted_udp(40001)), "-n", all,
         "ICMP 192.168.1.9 unreachable - need to frag, length 40"},
        {"source route failed", icmp(3, 5, 0, quoted_udp(40001)), "-n", all,
         "ICMP 192.168.1.9 unreachable - source route failed, length 40"},
        {"net unknown", icmp(3, 6, 0, quoted_udp(40001)), "-n", all,
         "ICMP net 192.168.1.9 unreachable - unknown, length 40"},
        {"host unknown", icmp(3, 7, 0, quoted_udp(40001)), "-n", all,
         "ICMP host 192.168.1.9 unreachable - unknown, length 40"},
        {"source host isolated", icmp(3, 8, 0, quoted_udp(40001)), "-n", all,
         "ICMP 192.168.1.9 unreachable - source host isolated, length 40"},
        {"net admin prohibited", icmp(3, 9, 0, quoted_udp(40001)), "-n", all,
         "ICMP net 192.168.1.9 unreachable - admin prohibited, length 40"},
        {"host admin prohibited", icmp(3, 10, 0, quoted_udp(40001)), "-n", all,
         "ICMP host 192.168.1.9 unreachable - admin prohibited, length 40"},
        {"net tos prohibited", icmp(3, 11, 0, quoted_udp(40001)), "-n", all,
         "ICMP net 192.168.1.9 unreachable - tos prohibited, length 40"},
        {"host tos prohibited", icmp(3, 12, 0, quoted_udp(40001)), "-n", all,
         "ICMP host 192.168.1.9 unreachable - tos prohibited, length 40"},
        {"admin prohibited filter", icmp(3, 13, 0, quoted_udp(40001)), "-n", all,
         "ICMP host 192.168.1.9 unreachable - admin prohibited filter, length 40"},
        {"host precedence violation", icmp(3, 14, 0, quoted_udp(40001)), "-n", all,
         "ICMP host 192.168.1.9 unreachable - host precedence violation, length 40"},
        {"precedence cutoff", icmp(3, 15, 0, quoted_udp(40001)), "-n", all,
         "ICMP host 192.168.1.9 unreachable - precedence cutoff, length 40"},
        {"unknown code", icmp(3, 16, 0, quoted_udp(40001)), "-n", all, "ICMP #16 192.168.1.9 unreachable, length 40"},
    });
}

TEST(Icmp, RedirectTimeExceededParameterProblem)
{
    const uint32_t gateway = 0x0a0000fe;
    // An unknown redirect code keeps its number in the text and falls back to the "to net"
    // wording. The parameter problem pointer is the top byte of the word, hence 20u << 24, and it
    // is shown only for code 0; other codes print the code instead.
    run_cases({
        {"redirect net", icmp(5, 0, gateway, quoted_udp(40001)), "-n", all,
         "ICMP redirect 192.168.1.9 to net 10.0.0.254, length 40"},
        {"redirect host", icmp(5, 1, gateway, quoted_udp(40001)), "-n", all,
         "ICMP redirect 192.168.1.9 to host 10.0.0.254, length 40"},
        {"redirect tos net", icmp(5, 2, gateway, quoted_udp(40001)), "-n", all,
         "ICMP redirect-tos 192.168.1.9 to net 10.0.0.254, length 40"},
        {"redirect tos host", icmp(5, 3, gateway, quoted_udp(40001)), "-n", all,
         "ICMP redirect-tos 192.168.1.9 to host 10.0.0.254, length 40"},
        {"redirect unknown code", icmp(5, 9, gateway, quoted_udp(40001)), "-n", all,
         "ICMP redirect-#9 192.168.1.9 to net 10.0.0.254, length 40"},
        {"in transit", icmp(11, 0, 0, quoted_udp(40001)), "-n", all, "ICMP time exceeded in-transit, length 40"},
        {"reassembly", icmp(11, 1, 0, quoted_udp(40001)), "-n", all, "ICMP ip reassembly time exceeded, length 40"},
        {"time exceeded unknown code", icmp(11, 2, 0, quoted_udp(40001)), "-n", all,
         "ICMP time exceeded-#2, length 40"},
        {"pointer", icmp(12, 0, 20u << 24, quoted_udp(40001)), "-n", all,
         "ICMP parameter problem - octet 20, length 40"},
        {"parameter problem code", icmp(12, 1, 0, quoted_udp(40001)), "-n", all,
         "ICMP parameter problem - code 1, length 40"},
    });
}

TEST(Icmp, RouterAdvertisement)
{
    // Two entries of 8 bytes each, so the message is 8 + 16 = 24 bytes long.
    bytes two = cat(entry({10, 0, 0, 1}, 0), entry({10, 0, 0, 9}, 100));
    // Twenty entries of 8 bytes give a message of 168 bytes. Last octets 100 to 119 and
    // preferences 1000 to 1019 keep every entry's text the same width, 18 characters with its
    // leading space.
    bytes many;
    for (unsigned i = 0; i < 20; ++i)
        put_bytes(many, entry({10, 1, 1, uint8_t(100 + i)}, 1000 + i));
    // The text is cut off at 163 characters without a mark.
    std::string long_text = "router advertisement lifetime 1:00:00 20:";
    // Repeats the values put into the entries above; both loops have to change together.
    for (unsigned i = 0; i < 20; ++i)
        long_text += " {10.1.1." + std::to_string(100 + i) + " " + std::to_string(1000 + i) + "}";
    long_text.resize(163);
    // Lifetimes of 59, 60 and 3600 sit on the points where the format gains a minutes and then an
    // hours field. With size 3 the entries are not decoded even though their bytes are present.
    // Announcing three entries with two in the packet drops the whole line for the marker, rather
    // than showing the two that are there.
    run_cases({
        {"two entries", router_advert(2, 2, 1800, two), "-n", all,
         "ICMP router advertisement lifetime 30:00 2: {10.0.0.1 0} {10.0.0.9 100}, length 24"},
        {"seconds", router_advert(0, 2, 59, {}), "-n", all, "ICMP router advertisement lifetime 59 0:, length 8"},
        {"minutes", router_advert(0, 2, 60, {}), "-n", all, "ICMP router advertisement lifetime 1:00 0:, length 8"},
        {"hours", router_advert(0, 2, 3600, {}), "-n", all,
         "ICMP router advertisement lifetime 1:00:00 0:, length 8"},
        {"other entry size shows no entries", router_advert(2, 3, 1800, two), "-n", all,
         "ICMP router advertisement lifetime 30:00 2: [size 3], length 24"},
        {"more entries announced than captured", router_advert(3, 2, 1800, two), "-n", all, "[|icmp]"},
        {"long text cut off", router_advert(20, 2, 3600, many), "-n", all,
         "ICMP " + long_text + ", length 168"},
    });
}

TEST(Icmp, TruncatedBeforeTheLine)
{
    // Each needs one more byte than is captured; the marker replaces the line.
    bytes ts(12, 0);
    // The capture lengths follow from the last byte needed. The quoted destination address ends at
    // 8 + 20 = 28, so 27 is one short; the quoted destination port ends at 32, so 31 is. Time
    // exceeded needs the quoted address too, although its text does not show it. The last two rows
    // are the counterpart: type and code are enough, and the line appears with the full message
    // length although only 2 bytes were captured.
    run_cases({
        {"type only", icmp(8, 0, 1), "-n", 1, "[|icmp]"},
        {"echo sequence", icmp(8, 0, 1), "-n", 7, "[|icmp]"},
        {"unreachable destination", icmp(3, 1, 0, quoted_udp(40001)), "-n", 27, "[|icmp]"},
        {"unreachable port", icmp(3, 3, 0, quoted_udp(40001)), "-n", 31, "[|icmp]"},
        {"redirect", icmp(5, 0, 0, quoted_udp(40001)), "-n", 27, "[|icmp]"},
        {"time exceeded", icmp(11, 0, 0, quoted_udp(40001)), "-n", 27, "[|icmp]"},
        {"router advertisement header", router_advert(0, 2, 1, {}), "-n", 7, "[|icmp]"},
        {"pointer", icmp(12, 0, 0, quoted_udp(40001)), "-n", 4, "[|icmp]"},
        {"time stamp reply", icmp(14, 0, 0, ts), "-n", 19, "[|icmp]"},
        {"mask reply", icmp(18, 0, 0, {0, 0, 0, 0}), "-n", 11, "[|icmp]"},
        {"parameter problem code needs no pointer", icmp(12, 2, 0, quoted_udp(40001)), "-n", 2,
         "ICMP parameter problem - code 2, length 40"},
        {"unknown type needs two bytes", icmp(42, 0, 0), "-n", 2, "ICMP type-#42, length 8"},
    });
}

TEST(Icmp, ChecksumAtVerbose)
{
    // 8 header bytes and 8 of data, so the message is 16 bytes and a capture of 15 below is the
    // longest incomplete one.
    bytes good = icmp(8, 0, 0x00010002, bytes(8, 0x11));
    bytes bad = good;
    // Only the stored checksum is changed, so the value the printer computes is still the one in
    // good.
    bad[2] ^= 0x01;
    char remark[64];
    // The first number is the checksum found in the message and the second the one it should hold.
    // Both are taken from the bytes, so the test does not depend on a fixed sum. %x writes no
    // leading zeros, in keeping with the expected "cksum 0" of the two-byte message below.
    snprintf(remark, sizeof remark, " (wrong icmp cksum %x (->%x)!)", unsigned(bad[2] << 8 | bad[3]),
             unsigned(good[2] << 8 | good[3]));
    const std::string line = "ICMP echo request, id 1, seq 2, length 16";
    EXPECT_EQ(show(good, "-v -n"), verbose_ip(16) + line);
    EXPECT_EQ(show(bad, "-v -n"), verbose_ip(16) + line + remark);
    EXPECT_EQ(show(bad, "-n"), "IP 10.0.0.1 > 10.0.0.2: " + line) << "no check without -v";
    EXPECT_EQ(show(bad, "-v -n", 15), verbose_ip(16) + line) << "not all bytes captured";
    // With more-fragments set the datagram holds only part of the ICMP message, so its sum cannot
    // be judged and no remark may appear. The flag shows as "+" in the IPv4 line.
    EXPECT_EQ(show(bad, "-v -n", all, 0x2000), verbose_ip(16, "+") + line) << "first fragment";

    // A message too short to hold a checksum field is summed as it is, with
    // the absent field taken as 0; nothing past the message is read.
    EXPECT_EQ(show({42, 0}, "-v -n"), verbose_ip(2) + "ICMP type-#42, length 2 (wrong icmp cksum 0 (->d5ff)!)");
}

TEST(Icmp, QuotedDatagramAtVerbose)
{
    // Each message quotes a complete datagram. The quench carries 160 zero bytes after it, making
    // 8 + 32 + 160 = 200. That is longer than the 136 bytes after which an extension could start,
    // so length alone does not rule one out; the quoted total length of 32 keeps the padding out
    // of the inner text.
    bytes unreach_udp = icmp(3, 3, 0, quoted_udp(40001));
    bytes unreach_tcp = icmp(3, 3, 0, quoted_tcp(8080));
    bytes quench = icmp(4, 0, 0, cat(quoted_udp(40001), bytes(160, 0)));
    bytes problem = icmp(12, 1, 0, quoted_udp(40001));
    EXPECT_EQ(show(unreach_udp, "-v -n"),
              verbose_ip(40) + "ICMP 192.168.1.9 udp port 40001 unreachable, length 40" + udp_inner);
    // The inner TCP checksum is verified as well, so this also depends on quoted_tcp() summing the
    // pseudo header.
    EXPECT_EQ(show(unreach_tcp, "-v -n"),
              verbose_ip(48) + "ICMP 192.168.1.9 tcp port 8080 unreachable, length 48"
                               "\n\tIP (tos 0x0, ttl 1, id 7, offset 0, flags [DF], proto TCP (6), length 40)"
                               "\n    10.0.0.2.40000 > 192.168.1.9.8080: Flags [S], cksum 0x2277 (correct), "
                               "seq 1000, win 512, length 0");
    // A source quench quotes the datagram but never has an extension.
    EXPECT_EQ(show(quench, "-v -n"), verbose_ip(200) + "ICMP source quench, length 200" + udp_inner);

    // Truncated inside the quoted UDP header: the UDP printer's marker ends
    // the line.  Truncated before the quoted total length: the ICMP marker.
    EXPECT_EQ(show(unreach_udp, "-v -n", 8 + 20 + 6),
              verbose_ip(40) + "ICMP 192.168.1.9 udp port 40001 unreachable, length 40"
                               "\n\tIP (tos 0x0, ttl 1, id 7, offset 0, flags [DF], proto UDP (17), length 32)"
                               "\n    10.0.0.2.40000 > 192.168.1.9.40001: [|udp]");
    // The quoted total length is at bytes 10-11 of the message, so 11 captured bytes stop one
    // short of it. Code 1 needs nothing from the quoted datagram for its own line, so that line is
    // complete and the marker comes on a line of its own.
    EXPECT_EQ(show(problem, "-v -n", 11), verbose_ip(40) + "ICMP parameter problem - code 1, length 40\n\t[|icmp]");

    // The snapshot length is only lent to the quoted datagram.
    EXPECT_EQ(harness_context()->snaplen, 262144);
}

namespace {

// A time exceeded message whose datagram part is padded to 128 bytes,
// followed by an extension structure of the given version and objects;
// length_byte is the RFC 4884 length at offset 5.
bytes with_extension(const bytes &objects, unsigned length_byte = 32, unsigned version = 2, bool good_sum = true,
                     unsigned type = 11)
{
    // The structure starts with a 4-byte header: version in the upper half of the first byte, a
    // zero byte, then the checksum at offset 2.
    bytes ext;
    put8(ext, version << 4);
    put8(ext, 0);
    put16(ext, 0);
    put_bytes(ext, objects);
    // The sum covers the header and all objects with the checksum field still zero, so it has to
    // come after the objects are added. Flipping one bit gives a sum that is wrong whatever the
    // contents.
    set16(ext, 2, test_checksum(ext.data(), ext.size()) ^ (good_sum ? 0 : 0x0100));
    bytes body = quoted_udp(40001);
    // 128 bytes are the 32 words that the default length_byte of 32 announces. With the 8-byte
    // ICMP header the structure therefore starts at offset 136. The padding stays at 128 when a
    // test passes another length_byte.
    body.resize(128, 0);
    put_bytes(body, ext);
    // Shifting by 16 puts the length in the second byte of the word, message offset 5. The ICMP
    // checksum is computed last, over the finished extension, so it is right even when the
    // extension's own sum is not.
    return icmp(type, 0, length_byte << 16, body);
}

bytes object(unsigned cls, unsigned ctype, const bytes &data, int length = -1)
{
    // The length field counts the object's 4-byte header as well as its data, so 4 data bytes give
    // 8. A non-negative length is written as given, without changing the data, to make objects
    // that lie about their size.
    bytes b;
    put16(b, length < 0 ? unsigned(4 + data.size()) : unsigned(length));
    put8(b, cls);
    put8(b, ctype);
    put_bytes(b, data);
    return b;
}

bytes label_entry(uint32_t label, unsigned exp, bool bottom, unsigned ttl)
{
    bytes b;
    // The label takes the top 20 bits, exp the next 3, then the bottom-of-stack bit and 8 bits of
    // ttl. Label 16000, exp 5, bottom and ttl 1 give 0x03e80b01, the bytes that end the hex dump
    // of the overlong object in the malformed test.
    put32(b, label << 12 | exp << 9 | (bottom ? 0x100u : 0u) | ttl);
    return b;
}

std::string ext_sum(const bytes &msg)
{
    // Reads the checksum at 136 + 2, so it only fits messages from with_extension(). It returns
    // what is stored, also when that was made wrong on purpose, because the printer shows the
    // stored value too. Eight characters hold "0x", four digits and the terminator.
    char text[8];
    snprintf(text, sizeof text, "0x%04x", unsigned(msg[138] << 8 | msg[139]));
    return text;
}

} // namespace

TEST(Icmp, ExtensionObjects)
{
    const std::string head = "ICMP time exceeded in-transit, length ";
    // One label object is 8 bytes, so the extension is 4 + 8 = 12 and the message 136 + 12 = 148.
    // Two such objects make 20 and 156.
    bytes mpls = object(1, 1, label_entry(16000, 5, true, 1));
    bytes two = cat(object(1, 1, label_entry(3, 0, false, 255)), object(3, 2, {0xde, 0xad, 0xbe, 0xef}));

    bytes m = with_extension(mpls);
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(148) + head + "148" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (correct), length 12" +
                                    "\n\t  MPLS Stack Entry Object (1), Class-Type: 1, length 8" +
                                    "\n\t    label 16000, exp 5, [S], ttl 1");
    EXPECT_EQ(show(m, "-n"), "IP 10.0.0.1 > 10.0.0.2: " + head + "148") << "only at -v";

    // The first label is not the bottom of the stack, so "[S]" must be absent. The second object's
    // class is unknown, and its data is dumped as hex instead.
    m = with_extension(two);
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(156) + head + "156" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (correct), length 20" +
                                    "\n\t  MPLS Stack Entry Object (1), Class-Type: 1, length 8" +
                                    "\n\t    label 3, exp 0, ttl 255" +
                                    "\n\t  unknown Object (3), Class-Type: 2, length 8" +
                                    "\n\t    0x0000:  dead beef");

    // A payload object, and an MPLS class object of another class type, dump their data.
    m = with_extension(cat(object(2, 1, {1, 2, 3, 4}), object(1, 2, {5, 6, 7, 8})), 32, 2, true, 3);
    // The type is 3 here, which shows that unreachable messages carry extensions too, and that the
    // length byte does not disturb the unreachable text.
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(156) + "ICMP net 192.168.1.9 unreachable, length 156" + udp_inner +
                                    "\n\tMPLS extension v2, checksum " + ext_sum(m) + " (correct), length 20" +
                                    "\n\t  Extended Payload Object (2), Class-Type: 1, length 8" +
                                    "\n\t    0x0000:  0102 0304" +
                                    "\n\t  MPLS Stack Entry Object (1), Class-Type: 2, length 8" +
                                    "\n\t    0x0000:  0506 0708");
}

TEST(Icmp, ExtensionPresenceAndMalformedObjects)
{
    const std::string head = "ICMP time exceeded in-transit, length ";
    bytes mpls = object(1, 1, label_entry(16000, 5, true, 1));
    const std::string mpls_text = "\n\t  MPLS Stack Entry Object (1), Class-Type: 1, length 8"
                                  "\n\t    label 16000, exp 5, [S], ttl 1";

    // With a length byte present a wrong sum is only reported; the objects are still decoded.
    bytes m = with_extension(mpls, 32, 2, false);
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(148) + head + "148" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (incorrect), length 12" + mpls_text);

    // Without the length byte the checksum decides whether there is an extension.
    m = with_extension(mpls, 0, 2, false);
    // The bytes differ from the previous message in the length byte, and that is enough to make
    // the whole extension disappear from the output.
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(148) + head + "148" + udp_inner);
    m = with_extension(mpls, 0, 2, true);
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(148) + head + "148" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (correct), length 12" + mpls_text);

    // The sum is right and the length byte is set, so the version alone stops the printer before
    // the checksum and object lines.
    m = with_extension(mpls, 32, 1);
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(148) + head + "148" + udp_inner + "\n\tMPLS extension v1 packet not supported");

    // Exactly 136 bytes: no room for an extension.
    bytes body = quoted_udp(40001);
    // The length byte still announces 32 words, but the message ends where the extension would
    // begin. The quoted total length keeps the 0xff padding out of the inner text.
    body.resize(128, 0xff);
    EXPECT_EQ(show(icmp(11, 0, 32u << 16, body), "-v -n"), verbose_ip(136) + head + "136" + udp_inner);

    // Class 0 and an object length below 4 end the walk after the object's line.
    m = with_extension(cat(object(0, 1, {1, 2, 3, 4}), mpls));
    // The object's own length of 8 is valid and a good MPLS object follows it, so its absence from
    // the text shows that class 0 itself ends the walk.
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(156) + head + "156" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (correct), length 20" +
                                    "\n\t  unknown Object (0), Class-Type: 1, length 8");
    // A length of 2 does not even cover the object's header, so it cannot lead to the next object.
    // The announced value is still printed as found.
    m = with_extension(cat(object(1, 1, {1, 2, 3, 4}, 2), mpls));
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(156) + head + "156" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (correct), length 20" +
                                    "\n\t  MPLS Stack Entry Object (1), Class-Type: 1, length 2");
    // An object longer than the structure: its data is shown, the walk ends.
    m = with_extension(cat(object(3, 1, {1, 2, 3, 4}, 200), mpls));
    // The dump stops at the end of the structure: 20 bytes less the 4-byte extension header and
    // the 4-byte object header leave 12. The last 8 of them are the MPLS object, shown here as
    // plain data.
    EXPECT_EQ(show(m, "-v -n"), verbose_ip(156) + head + "156" + udp_inner + "\n\tMPLS extension v2, checksum " +
                                    ext_sum(m) + " (correct), length 20" +
                                    "\n\t  unknown Object (3), Class-Type: 1, length 200" +
                                    "\n\t    0x0000:  0102 0304 0008 0101 03e8 0b01");
}

TEST(Icmp, ExtensionTruncated)
{
    const std::string head = "ICMP time exceeded in-transit, length ";
    // The message is 148 bytes, with the extension header at 136-139 and the object behind it. A
    // capture of 140 ends right before the object, and one of 147 lacks only the last byte. Either
    // way the quoted datagram is printed in full and the marker follows it directly, with no line
    // break.
    bytes m = with_extension(object(1, 1, label_entry(16000, 5, true, 1)));
    const std::string quoted = verbose_ip(148) + head + "148" + udp_inner;
    EXPECT_EQ(show(m, "-v -n", 140), quoted + "[|icmp]") << "extension header";
    EXPECT_EQ(show(m, "-v -n", 147), quoted + "[|icmp]") << "checksum range";
}

TEST(Icmp, CheckedSweepEveryCaptureLengthStaysInside)
{
    CHECKED_SWEEP();
    // Run under the checked build, a read past the capture aborts.
    bytes two_objects = cat(object(1, 1, label_entry(3, 0, false, 255)), object(3, 2, {0xde, 0xad, 0xbe, 0xef}));
    bytes ts(12, 0);
    // The set covers the extension both with and without its length byte, a quoted TCP port, the
    // redirect gateway, a list of router entries, the three time stamps and the pointer, each of
    // which reads at different offsets.
    const std::vector<bytes> messages = {
        with_extension(two_objects),
        with_extension(two_objects, 0),
        icmp(3, 3, 0, quoted_tcp(80)),
        icmp(5, 1, 0x0a0000fe, quoted_udp(40001)),
        router_advert(3, 2, 1800, cat(cat(entry({10, 0, 0, 1}, 0), entry({10, 0, 0, 2}, 1)), entry({10, 0, 0, 3}, 2))),
        icmp(14, 0, 0, ts),
        icmp(12, 0, 0, quoted_udp(40001)),
    };
    // The upper bound is inclusive, so the complete message is tried as well. Both option sets are
    // needed because the checksum, the quoted datagram and the extension are handled only at -v.
    // The expectation asks merely for some output; the exact texts are covered by the tests above.
    for (const bytes &m : messages)
        for (const char *options : {"-n", "-v -n"})
            for (unsigned caplen = 0; caplen <= m.size(); ++caplen)
                EXPECT_FALSE(show(m, options, caplen).empty());
}
