// ICMPv6 printer: error messages, echo, neighbour and router discovery with
// every option, mobile IPv6 messages, the checksum and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both the outer IPv6 header and the checksum use these two addresses, and the expected texts
// spell them out as fe80::1 and fe80::2, so a change here has to be carried into those strings.
const bytes src6 = from_hex("fe80 0000 0000 0000 0000 0000 0000 0001");
const bytes dst6 = from_hex("fe80 0000 0000 0000 0000 0000 0000 0002");

// ICMPv6 message: type, code, the 32-bit word at bytes 4-7, then the body;
// the checksum is filled in by frame().
bytes icmp6(unsigned type, unsigned code, uint32_t word, const bytes &body = {})
{
    bytes b;
    put8(b, type);
    put8(b, code);
    // The checksum field stays zero here because summed() computes the sum over the whole message
    // and then stores the result at offset 2.
    put16(b, 0);
    put32(b, word);
    put_bytes(b, body);
    return b;
}

// The message with its checksum over the pseudo-header of frame().

bytes summed(bytes msg)
{
    // This header must match the one frame() builds in addresses, next header 58 and payload
    // length, since those form the pseudo-header. If they differ, the "sum ok" cases fail.
    bytes ip = ipv6(58, src6, dst6, unsigned(msg.size()), 255);
    set16(msg, 2, pseudo_checksum(ip, msg, 58));
    return msg;
}

// The message after an IPv6 header from fe80::1 to fe80::2 in an Ethernet
// frame.
bytes frame(const bytes &msg)
{
    // frame() leaves the checksum as it finds it. That lets the checksum test pass in a message
    // with a deliberately wrong sum, while show() goes through summed() first.
    bytes ip = ipv6(58, src6, dst6, unsigned(msg.size()), 255);
    bytes f = ether(0x86dd);
    put_bytes(f, ip);
    put_bytes(f, msg);
    return f;
}

// The packet's text; caplen counts from the ICMPv6 header.
std::string show(const bytes &msg, const char *options = "-n", unsigned caplen = ~0u)
{
    // The 54 skipped bytes are the 14-byte Ethernet header plus the 40-byte IPv6 header, so caplen
    // 7 captures 61 bytes of the frame. ~0u is passed on untouched because adding 54 to it would
    // wrap round to 53 and cut the packet inside the IPv6 header.
    return print_packet(DLT_EN10MB, frame(summed(msg)), options, caplen == ~0u ? ~0u : 54 + caplen);
}

const bytes a1 = from_hex("2001 0db8 0000 0000 0000 0000 0000 0001");
const bytes a2 = from_hex("2001 0db8 0000 0000 0000 0000 0000 0002");

// A quoted IPv6 packet from 2001:db8::1 to 2001:db8::2: the header with
// next header nh, then the given bytes.
bytes quoted6(unsigned nh, const bytes &after)
{
    // The quoted header adds 40 bytes to what follows it. An error message quoting an empty UDP
    // datagram is therefore 8 + 40 + 8 = 56 bytes, the length its rows expect.
    bytes ip = ipv6(uint8_t(nh), a1, a2, unsigned(after.size()), 1);
    put_bytes(ip, after);
    return ip;
}

bytes cat(bytes a, const bytes &b)
{
    // The first argument is a by-value copy, so appending to it leaves the caller's bytes
    // unchanged and calls can be nested.
    put_bytes(a, b);
    return a;
}

// A neighbour-discovery option: type, length byte, data (its size + 2 a
// multiple of 8 unless the length byte is given).
bytes opt(unsigned type, const bytes &data, int length_byte = -1)
{
    bytes b;
    put8(b, type);
    // The length byte counts units of 8 bytes including the type and length bytes themselves: 6
    // data bytes give (6 + 2) / 8 = 1 and 14 give 2. The division rounds down, so data of another
    // size needs an explicit length_byte. Passing one also allows a length that disagrees with the
    // data.
    put8(b, length_byte < 0 ? unsigned((data.size() + 2) / 8) : unsigned(length_byte));
    put_bytes(b, data);
    return b;
}

const bytes mac = from_hex("00 11 22 33 44 55");

bytes be32(uint32_t v)
{
    bytes b;
    put32(b, v);
    return b;
}

// The same value as show()'s default caplen, so a row holding it prints the uncut packet.
const unsigned all = ~0u;

// Each row's text after the IPv6 line's addresses.
void run_cases(const std::vector<message_case> &cases)
{
    run_message_cases(cases, show, "IP6 fe80::1 > fe80::2: ");
}

// The -v text before the ICMPv6 text of a message of n bytes.
std::string verbose_ip6(size_t n)
{
    // n is the ICMPv6 size without the 40-byte IPv6 header. It comes from the header field, not
    // from the capture, so truncated cases still pass the full message size.
    return "IP6 (hlim 255, next-header ICMPv6 (58) payload length: " + std::to_string(n) +
           ") fe80::1 > fe80::2: ";
}

// Expected at -v and above when the whole message was captured and its sum is right. Expectations
// for cut messages leave it out, because a sum over missing bytes cannot be checked.
const std::string ok = "[icmp6 sum ok] ";

// The text hex_dump gives for bytes.
std::string dump(const char *indent, const bytes &b)
{
    std::string out;
    char piece[32];
    // Bytes go out in pairs, 16 to a line, with the offset at the start of each line. The indent
    // is repeated per line and carries the newline. Six bytes 01 to 06 give "0x0000:  0102 0304
    // 0506", where the double space is the offset's trailing blank plus the pair's leading one.
    // Empty input gives an empty string.
    for (size_t i = 0; i < b.size(); i += 2) {
        if (i % 16 == 0) {
            snprintf(piece, sizeof piece, "0x%04zx: ", i);
            out += indent;
            out += piece;
        }
        // With an odd count the last byte has no partner, and reading b[i + 1] would run past the
        // end, so it is printed alone as two digits.
        if (i + 1 < b.size())
            snprintf(piece, sizeof piece, " %02x%02x", b[i], b[i + 1]);
        else
            snprintf(piece, sizeof piece, " %02x", b[i]);
        out += piece;
    }
    return out;
}

} // namespace

TEST(Icmp6, ErrorMessages)
{
    bytes udp53 = quoted6(17, udp(40000, 53, {}));
    bytes tcp80 = quoted6(6, tcp(40000, 80, 1, 0, 0x02, 512));
    // Hop-by-hop header: next header 0x11 (UDP), length 0, which means 8 bytes, then a PadN option
    // filling the rest. The printer has to step over those 8 bytes to find the port.
    bytes hbh = quoted6(0, cat(from_hex("11 00 0104 0000 0000"), udp(40000, 53, {})));
    // Length 0xc8 is 200, so this header claims (200 + 1) * 8 = 1608 bytes. The next header would
    // lie far beyond the packet, and the port has to be reported as truncated.
    bytes hbh_past = quoted6(0, cat(from_hex("11 c8 0104 0000 0000"), udp(40000, 53, {})));
    // The fragment field 0x0001 is offset 0 with the more-fragments bit set, so the UDP header
    // really follows.
    bytes first_frag = quoted6(44, cat(from_hex("11 00 0001 0000 0009"), udp(40000, 53, {})));
    // The fragment field 0x0008 is offset 1 in 8-byte units. What follows is data from the middle
    // of a datagram and must not be read as ports, even though a UDP header has been placed there.
    bytes later_frag = quoted6(44, cat(from_hex("11 00 0008 0000 0009"), udp(40000, 53, {})));
    // AH counts its length in 4-byte units minus 2, unlike the other extension headers: 1 means (1
    // + 2) * 4 = 12 bytes. Stepping by 8-byte units would miss the UDP header.
    bytes ah = quoted6(51, cat(from_hex("11 01 0000 0000 1000 0000 0001"), udp(40000, 53, {})));
    bytes echo = quoted6(58, icmp6(128, 0, 1));
    // Next header 59 means nothing follows, which makes each message built on it 8 + 40 = 48 bytes
    // long.
    bytes bare = quoted6(59, {});
    // The truncated rows stop one byte before a needed field ends. The quoted destination address
    // occupies bytes 32 to 47 of the message, so caplen 47 loses its last byte, and caplen 7 loses
    // the last byte of the MTU word. The row for code 9 sums its message before dumping it,
    // because the dump shows the stored checksum.
    run_cases({
        {"no route", icmp6(1, 0, 0, udp53), "-n", all,
         "ICMP6, destination unreachable, unreachable route 2001:db8::2, length 56"},
        {"prohibited", icmp6(1, 1, 0, udp53), "-n", all,
         "ICMP6, destination unreachable,  unreachable prohibited 2001:db8::2, length 56"},
        {"beyond scope", icmp6(1, 2, 0, udp53), "-n", all,
         "ICMP6, destination unreachable, beyond scope 2001:db8::2, source address 2001:db8::1, length 56"},
        {"address", icmp6(1, 3, 0, udp53), "-n", all,
         "ICMP6, destination unreachable, unreachable address 2001:db8::2, length 56"},
        {"udp port by name", icmp6(1, 4, 0, udp53), "", all,
         "ICMP6, destination unreachable, unreachable port, 2001:db8::2 udp port domain, length 56"},
        {"tcp port", icmp6(1, 4, 0, tcp80), "-n", all,
         "ICMP6, destination unreachable, unreachable port, 2001:db8::2 tcp port 80, length 68"},
        {"port behind hop-by-hop", icmp6(1, 4, 0, hbh), "-n", all,
         "ICMP6, destination unreachable, unreachable port, 2001:db8::2 udp port 53, length 64"},
        {"port behind first fragment", icmp6(1, 4, 0, first_frag), "-n", all,
         "ICMP6, destination unreachable, unreachable port, 2001:db8::2 udp port 53, length 64"},
        {"port behind AH", icmp6(1, 4, 0, ah), "-n", all,
         "ICMP6, destination unreachable, unreachable port, 2001:db8::2 udp port 53, length 68"},
        {"later fragment has no port", icmp6(1, 4, 0, later_frag), "-n", all,
         "ICMP6, destination unreachable, unreachable port[|icmp6]"},
        {"extension header past the capture", icmp6(1, 4, 0, hbh_past), "-n", all,
         "ICMP6, destination unreachable, unreachable port[|icmp6]"},
        {"quoted ICMPv6 has no port", icmp6(1, 4, 0, echo), "-n", all,
         "ICMP6, destination unreachable, unreachable port[|icmp6]"},
        {"unknown code dumps the message", icmp6(1, 9, 0, bare), "-n", all,
         "ICMP6, destination unreachable, unknown unreach code (9)" + dump("\n\t", summed(icmp6(1, 9, 0, bare)))},
        {"too big", icmp6(2, 0, 1280, bare), "-n", all, "ICMP6, packet too big, mtu 1280, length 48"},
        {"hop limit", icmp6(3, 0, 0, bare), "-n", all, "ICMP6, time exceeded in-transit for 2001:db8::2, length 48"},
        {"reassembly", icmp6(3, 1, 0, bare), "-n", all, "ICMP6, time exceeded in-transit (reassembly), length 48"},
        {"time exceeded unknown code", icmp6(3, 5, 0, bare), "-n", all,
         "ICMP6, time exceeded in-transit, unknown code (5), length 48"},
        {"erroneous field", icmp6(4, 0, 40, bare), "-n", all,
         "ICMP6, parameter problem, erroneous - octet 40, length 48"},
        {"next header", icmp6(4, 1, 6, bare), "-n", all, "ICMP6, parameter problem, next header - octet 6, length 48"},
        {"option", icmp6(4, 2, 42, bare), "-n", all, "ICMP6, parameter problem, option - octet 42, length 48"},
        {"parameter problem unknown code", icmp6(4, 3, 0, bare), "-n", all,
         "ICMP6, parameter problem, code-#3, length 48"},
        {"header not captured", icmp6(1, 0, 0, bare), "-n", 3, "[|icmp6]"},
        {"unreachable address not captured", icmp6(1, 0, 0, bare), "-n", 47,
         "ICMP6, destination unreachable[|icmp6]"},
        {"time exceeded address not captured", icmp6(3, 0, 0, bare), "-n", 47,
         "ICMP6, time exceeded in-transit[|icmp6]"},
        {"parameter problem not captured", icmp6(4, 0, 0, bare), "-n", 47, "ICMP6, parameter problem[|icmp6]"},
        {"mtu not captured", icmp6(2, 0, 1280, bare), "-n", 7, "ICMP6, packet too big[|icmp6]"},
    });
    // At -vv the unknown code is still named, but the dump expected at the default level is gone.
    EXPECT_EQ(show(icmp6(1, 9, 0, bare), "-vv -n"),
              verbose_ip6(48) + ok + "ICMP6, destination unreachable, unknown unreach code (9)");
}

TEST(Icmp6, EchoAndChecksum)
{
    // The word holds identifier 1 in its upper half and sequence 1 in its lower half. Eight data
    // bytes bring the message to 16.
    bytes echo = icmp6(128, 0, 0x00010001, bytes(8, 1));
    bytes good = summed(echo);
    bytes bad = good;
    // Flipping one bit of the checksum's low byte leaves the rest of the message intact, so the
    // good sum remains the value the printer should compute.
    bad[3] ^= 0x01;
    char remark[64];
    // The remark gives the checksum found in the packet first and the computed one second.
    snprintf(remark, sizeof remark, "[bad icmp6 cksum 0x%04x -> 0x%04x!] ", unsigned(bad[2] << 8 | bad[3]),
             unsigned(good[2] << 8 | good[3]));
    EXPECT_EQ(show(echo, "-n"), "IP6 fe80::1 > fe80::2: ICMP6, echo request, seq 1, length 16");
    // The lower half of the word is 0x0201, which is 2 * 256 + 1 = 513. Reading the bytes in the
    // wrong order would give 258.
    EXPECT_EQ(show(icmp6(129, 0, 0x00010201), "-n"), "IP6 fe80::1 > fe80::2: ICMP6, echo reply, seq 513, length 8");
    EXPECT_EQ(show(echo, "-v -n"), verbose_ip6(16) + ok + "ICMP6, echo request, seq 1");
    // Calls print_packet() directly because show() would overwrite the damaged checksum.
    EXPECT_EQ(print_packet(DLT_EN10MB, frame(bad), "-v -n"), verbose_ip6(16) + remark + "ICMP6, echo request, seq 1");
    // One byte short of the 16-byte message, so neither the good nor the bad remark may appear,
    // although the stored sum is wrong.
    EXPECT_EQ(print_packet(DLT_EN10MB, frame(bad), "-v -n", 54 + 15), verbose_ip6(16) + "ICMP6, echo request, seq 1")
        << "not all bytes captured";
    // The sequence number ends at byte 7, so seven captured bytes leave it incomplete.
    EXPECT_EQ(show(echo, "-n", 7), "IP6 fe80::1 > fe80::2: ICMP6, echo request[|icmp6]");

    // A first fragment is never verified.
    bytes f = ether(0x86dd);
    // The payload length covers the 8-byte fragment header and the 16-byte message, 24 in total.
    // The fragment header names ICMPv6 (0x3a) with offset 0 and more fragments to come. The
    // message keeps its wrong sum, so a verification attempt would show up as a remark in the
    // output.
    put_bytes(f, ipv6(44, src6, dst6, unsigned(8 + bad.size()), 255));
    put_bytes(f, from_hex("3a 00 0001 0000 0001"));
    put_bytes(f, bad);
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-v -n"),
              "IP6 (hlim 255, next-header Fragment (44) payload length: 24) fe80::1 > fe80::2: "
              "frag (0x00000001:0|16) ICMP6, echo request, seq 1");
}

namespace {

const std::string source_lladdr = "\n\t  source link-address option (1), length 8 (1): 00:11:22:33:44:55";

// A prefix information option for 2001:db8::/64, on-link and autonomous.
bytes prefix_option(unsigned length_byte = 4, uint32_t valid = 2592000, uint32_t preferred = 0xffffffff)
{
    // Prefix length 64, then 0xc0, which sets the on-link bit 0x80 and the autonomous bit 0x40.
    bytes data = {64, 0xc0};
    put_bytes(data, be32(valid));
    put_bytes(data, be32(preferred));
    put_bytes(data, be32(0));
    put_bytes(data, from_hex("2001 0db8 0000 0000 0000 0000 0000 0000"));
    // A full option has 30 data bytes, or 32 with type and length, hence 4 units. Length 5 pads
    // with zeros to 38 bytes; length 3 keeps 22 and so cuts the prefix in half. length_byte must
    // be at least 1, since 0 * 8 - 2 wraps to a huge size.
    data.resize(length_byte * 8 - 2, 0);
    return opt(3, data, int(length_byte));
}

const std::string prefix_text = "\n\t  prefix info option (3), length 32 (4): 2001:db8::/64, Flags [onlink, auto], "
                                "valid time 2592000s, pref. time infinity";

} // namespace

TEST(Icmp6, NeighbourDiscoveryMessages)
{
    const bytes target = dst6;
    bytes rs = icmp6(133, 0, 0, opt(1, mac));
    // Reachable time and retransmission timer, in milliseconds. They belong to the fixed part of
    // the advertisement, so they must come before the options.
    bytes ra_body = cat(be32(30000), be32(1000));
    put_bytes(ra_body, opt(1, mac));
    put_bytes(ra_body, opt(5, cat({0, 0}, be32(1500))));
    put_bytes(ra_body, prefix_option());
    // 0x40c80708 splits into hop limit 0x40 = 64, flags 0xc8 and lifetime 0x0708 = 1800 seconds.
    // In the flags, 0x80 is managed, 0x40 is other stateful, and the two bits under mask 0x18 hold
    // 01, high preference.
    bytes ra = icmp6(134, 0, 0x40c80708, ra_body);
    bytes ns = icmp6(135, 0, 0, cat(target, opt(1, mac)));
    // The top three bits of 0xe0000000 are router, solicited and override, in that order.
    bytes na = icmp6(136, 0, 0xe0000000, cat(target, opt(2, mac)));
    // Six reserved bytes, then the start of the redirected IPv6 packet. With type and length that
    // makes 16 bytes, or length 2.
    bytes redirected = opt(4, from_hex("0000 0000 0000 6000 0000 0000 3a40"));
    // The target comes first on the wire and the redirected destination second, while the printed
    // text names the destination first: "2001:db8::2 to fe80::2".
    bytes redirect = icmp6(137, 0, 0, cat(cat(target, a2), redirected));

    // Below -v the options are not printed, though they still count towards the length. A target
    // ends at byte 23 and the redirect's destination at byte 39, so those caplens each miss the
    // final byte.
    run_cases({
        {"router solicitation", rs, "-n", all, "ICMP6, router solicitation, length 16"},
        {"router advertisement", ra, "-n", all, "ICMP6, router advertisement, length 64"},
        {"neighbour solicitation", ns, "-n", all, "ICMP6, neighbor solicitation, who has fe80::2, length 32"},
        {"neighbour advertisement", na, "-n", all, "ICMP6, neighbor advertisement, tgt is fe80::2, length 32"},
        {"redirect", redirect, "-n", all, "ICMP6, redirect, 2001:db8::2 to fe80::2, length 56"},
        {"solicitation target not captured", ns, "-n", 23, "ICMP6, neighbor solicitation[|icmp6]"},
        {"advertisement target not captured", na, "-n", 23, "ICMP6, neighbor advertisement[|icmp6]"},
        {"redirect destination not captured", redirect, "-n", 39, "ICMP6, redirect[|icmp6]"},
    });

    EXPECT_EQ(show(rs, "-v -n"), verbose_ip6(16) + ok + "ICMP6, router solicitation, length 16" + source_lladdr);
    EXPECT_EQ(show(ra, "-v -n"), verbose_ip6(64) + ok + "ICMP6, router advertisement, length 64" +
                                     "\n\thop limit 64, Flags [managed, other stateful], pref high, router lifetime "
                                     "1800s, reachable time 30000s, retrans time 1000s" +
                                     source_lladdr + "\n\t  mtu option (5), length 8 (1):  1500" + prefix_text);
    EXPECT_EQ(show(ns, "-v -n"), verbose_ip6(32) + ok + "ICMP6, neighbor solicitation, length 32, who has fe80::2" +
                                     source_lladdr);
    EXPECT_EQ(show(na, "-v -n"), verbose_ip6(32) + ok +
                                     "ICMP6, neighbor advertisement, length 32, tgt is fe80::2, Flags [router, "
                                     "solicited, override]\n\t  destination link-address option (2), length 8 (1): "
                                     "00:11:22:33:44:55");
    EXPECT_EQ(show(icmp6(136, 0, 0, target), "-v -n"),
              verbose_ip6(24) + ok + "ICMP6, neighbor advertisement, length 24, tgt is fe80::2, Flags [none]");
    EXPECT_EQ(show(redirect, "-v -n"), verbose_ip6(56) + ok + "ICMP6, redirect, length 56, 2001:db8::2 to fe80::2" +
                                           "\n\t  redirected header option (4), length 16 (2): " +
                                           dump("\n\t    ", redirected));

    // Preference and flag bits of the advertisement's flags byte.
    bytes times = cat(be32(0), be32(0));
    // Flags 0x38 combine home agent, 0x20, with preference bits 11, which print as low.
    EXPECT_EQ(show(icmp6(134, 0, 0x40380000, times), "-v -n"),
              verbose_ip6(16) + ok + "ICMP6, router advertisement, length 16\n\thop limit 64, Flags [home agent], "
                                     "pref low, router lifetime 0s, reachable time 0s, retrans time 0s");
    // Flags 0x10 leave preference bits 10, the reserved value, which must print as "rsv" and not
    // as a flag. Hop limit 0 is printed as it stands.
    EXPECT_EQ(show(icmp6(134, 0, 0x00100000, times), "-v -n"),
              verbose_ip6(16) + ok + "ICMP6, router advertisement, length 16\n\thop limit 0, Flags [none], "
                                     "pref rsv, router lifetime 0s, reachable time 0s, retrans time 0s");
    // The fixed part is 16 bytes, so 15 cuts the retransmission timer. The header details are then
    // dropped as a whole instead of being printed up to the cut.
    EXPECT_EQ(show(ra, "-v -n", 15), verbose_ip6(64) + "ICMP6, router advertisement, length 64[|icmp6]");
    EXPECT_EQ(show(ns, "-v -n", 23), verbose_ip6(32) + "ICMP6, neighbor solicitation, length 32[|icmp6]");
}

TEST(Icmp6, NeighbourDiscoveryOptions)
{
    // Each server takes 2 length units after the first unit, so length 5 gives (5 - 1) / 2 = 2
    // servers. The next option has length 4, where (4 - 1) / 2 rounds down to 1 and the last 8
    // bytes are ignored.
    bytes rdnss = opt(25, cat(cat({0, 0}, be32(300)), cat(a1, a2)));
    bytes rdnss_one = opt(25, cat(cat(cat({0, 0}, be32(300)), a1), bytes(8, 0)));
    // A route option may shorten its prefix: length 1 carries none, length 2 carries 8 bytes and
    // length 3 all 16. The preference bits sit under mask 0x18, as in the router advertisement, so
    // 0x08 is high and 0x18 is low. Length 4 has no valid layout.
    bytes route1 = opt(24, cat({0, 0x00}, be32(0xffffffff)));
    bytes route2 = opt(24, cat(cat({32, 0x08}, be32(600)), from_hex("2001 0db8 0000 0000")));
    bytes route3 = opt(24, cat(cat({64, 0x18}, be32(60)), a1));
    bytes route4 = opt(24, cat(cat(cat({64, 0}, be32(60)), a1), bytes(8, 0)));
    bytes mtu_long = opt(5, cat(cat({0, 0}, be32(1500)), bytes(8, 0)));
    bytes interval = opt(7, cat({0, 0}, be32(1000)));
    bytes home_agent = opt(8, from_hex("0000 000a 0708"));
    bytes long_lladdr = opt(1, from_hex("0011 2233 4455 6677 8899 aabb ccdd"));
    bytes unknown = opt(99, {1, 2, 3, 4, 5, 6});
    // Two search domains, the second compressed against the first, whose
    // pointer counts from the first option.
    bytes dnssl = opt(31, cat(cat({0, 0}, be32(300)), from_hex("07 6578616d706c65 03 636f6d 00"
                                                                  "04 636f7270 c008 00000000")));

    auto rs = [](const bytes &options) { return icmp6(133, 0, 0, options); };
    // A router solicitation has 8 fixed bytes, so the same sum serves as the IPv6 payload length
    // and the ICMPv6 length.
    auto verbose = [](const bytes &options, const std::string &text) {
        return verbose_ip6(8 + options.size()) + ok + "ICMP6, router solicitation, length " +
               std::to_string(8 + options.size()) + text;
    };
    struct option_case {
        const char *name;
        bytes options;
        // The text expected after the solicitation's length. It carries its own leading newline,
        // because some malformed lists add their marker on the same line.
        std::string expected;
    };
    // Rows with a second option after the one under test show whether the walk goes on. A length
    // of 0 has to stop it, since the walk would otherwise not advance. A lone type byte ends it
    // without a marker. In the search list, pointer c008 means offset 8, just past type, length,
    // two reserved bytes and the 4-byte lifetime, where "example.com" starts.
    const std::vector<option_case> cases = {
        {"long link address", long_lladdr,
         "\n\t  source link-address option (1), length 16 (2): 00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd"},
        {"prefix with an odd length", prefix_option(5),
         "\n\t  prefix info option (3), length 40 (5): 2001:db8::/64badlen, Flags [onlink, auto], valid time "
         "2592000s, pref. time infinity"},
        {"prefix running short", cat(opt(1, mac), prefix_option(3)),
         source_lladdr + "\n\t  prefix info option (3), length 24 (3): [ndp opt]"},
        {"prefix lifetimes", prefix_option(4, 0xffffffff, 0),
         "\n\t  prefix info option (3), length 32 (4): 2001:db8::/64, Flags [onlink, auto], valid time infinity, "
         "pref. time 0s"},
        {"mtu of wrong length", mtu_long, "\n\t  mtu option (5), length 16 (2):  1500bad option length"},
        {"advertisement interval", interval, "\n\t  advertisement interval option (7), length 8 (1):  1000ms"},
        {"home agent", home_agent,
         "\n\t  homeagent information option (8), length 8 (1):  preference 10, lifetime 1800"},
        {"route of length 1 is all zero", route1,
         "\n\t  route info option (24), length 8 (1):  ::/0, pref=medium, lifetime=infinity"},
        {"route of length 2", route2,
         "\n\t  route info option (24), length 16 (2):  2001:db8::/32, pref=high, lifetime=600s"},
        {"route of length 3", route3,
         "\n\t  route info option (24), length 24 (3):  2001:db8::1/64, pref=low, lifetime=60s"},
        {"route of length 4", cat(route4, opt(1, mac)), "\n\t  route info option (24), length 32 (4): [ndp opt]"},
        {"dns servers", rdnss,
         "\n\t  rdnss option (25), length 40 (5):  lifetime 300s, addr: 2001:db8::1 addr: 2001:db8::2"},
        {"dns server count rounds down", rdnss_one,
         "\n\t  rdnss option (25), length 32 (4):  lifetime 300s, addr: 2001:db8::1"},
        {"search list", dnssl,
         "\n\t  dnssl option (31), length 32 (4):  lifetime 300s, domain(s): example.com. corp.example.com."},
        {"unknown option ends the list", cat(unknown, opt(1, mac)),
         "\n\t  unknown option (99), length 8 (1): \n\t  0x0000:  0102 0304 0506"},
        {"length 0 after an option", cat(opt(1, mac), from_hex("0100 0000 0000 0000")), source_lladdr + "[ndp opt]"},
        {"length 0 first", from_hex("0100 0000 0000 0000"), "[ndp opt]"},
        {"option past the capture", cat(opt(1, mac), from_hex("0102 0000 0000 0000")), source_lladdr + "[ndp opt]"},
        {"length byte not captured", cat(opt(1, mac), {1}), source_lladdr},
    };
    for (const option_case &c : cases)
        EXPECT_EQ(show(rs(c.options), "-v -n"), verbose(c.options, c.expected)) << c.name;

    // At -vv every option's data is dumped too, and an unknown one no
    // longer ends the list.
    bytes two = cat(unknown, opt(1, mac));
    // The dumps start after the type and length bytes, so the link address shows just its six
    // bytes. They are indented two spaces deeper than the unknown option's dump at -v.
    EXPECT_EQ(show(rs(two), "-vv -n"),
              verbose(two, "\n\t  unknown option (99), length 8 (1): \n\t    0x0000:  0102 0304 0506" + source_lladdr +
                               "\n\t    0x0000:  0011 2233 4455"));
}

TEST(Icmp6, MobileAndOtherTypes)
{
    // In the discovery and mobile prefix messages the identifier is the upper half of the word.
    // Two addresses after the 8 fixed bytes make 40.
    bytes reply = icmp6(145, 0, 0x12340000, cat(a1, a2));
    // The lower half 0xc000 sets the M and O bits. Options follow at byte 8, with no timers in
    // between as in a router advertisement.
    bytes advert = icmp6(147, 0, 0x1234c000, prefix_option());
    run_cases({
        {"inverse solicitation", icmp6(141, 0, 0), "-n", all, "ICMP6, inverse neighbor solicitation, length 8"},
        {"inverse advertisement", icmp6(142, 0, 0), "-n", all, "ICMP6, inverse neighbor advertisement, length 8"},
        {"ha discovery request", icmp6(144, 0, 0x12340000), "-n", all,
         "ICMP6, ha discovery request, id 0x1234, length 8"},
        {"mobile prefix solicitation", icmp6(146, 0, 0xbeef0000), "-n", all,
         "ICMP6, mobile router solicitation, id 0xbeef, length 8"},
        {"identifier not captured", icmp6(144, 0, 0x12340000), "-n", 5, "ICMP6, ha discovery request[|icmp6]"},
        {"ha discovery reply", reply, "-n", all, "ICMP6, ha discovery reply, length 40"},
        {"mobile prefix advertisement", advert, "-n", all, "ICMP6, mobile router advertisement, length 40"},
        {"unknown type", icmp6(250, 0, 0), "-n", all,
         "ICMP6, unknown icmp6 type (250), length 8" + dump("\n\t", summed(icmp6(250, 0, 0)))},
    });
    EXPECT_EQ(show(reply, "-v -n"),
              verbose_ip6(40) + ok + "ICMP6, ha discovery reply, length 40, id 0x1234, 2001:db8::1, 2001:db8::2");
    // Thirty bytes hold the fixed part and the first address, which ends at byte 23, plus 6 bytes
    // of the second. Complete addresses are printed before the truncation mark.
    EXPECT_EQ(show(reply, "-v -n", 30),
              verbose_ip6(40) + "ICMP6, ha discovery reply, length 40, id 0x1234, 2001:db8::1[|icmp6]");
    EXPECT_EQ(show(advert, "-v -n"),
              verbose_ip6(40) + ok + "ICMP6, mobile router advertisement, length 40, id 0x1234 MO" + prefix_text);
    EXPECT_EQ(show(icmp6(147, 0, 0x12344000), "-v -n"),
              verbose_ip6(8) + ok + "ICMP6, mobile router advertisement, length 8, id 0x1234 O");
    EXPECT_EQ(show(icmp6(147, 0, 0x12340000), "-v -n"),
              verbose_ip6(8) + ok + "ICMP6, mobile router advertisement, length 8, id 0x1234");
    // Bytes 4 and 5 give the identifier but the flags at bytes 6 and 7 are missing, so the line
    // breaks off after the identifier.
    EXPECT_EQ(show(advert, "-v -n", 6),
              verbose_ip6(40) + "ICMP6, mobile router advertisement, length 40, id 0x1234[|icmp6]");

    // Types without details print their length and dump their bytes below -vv.
    bytes mtrace = icmp6(201, 0, 0x00010001, bytes(8, 1));
    EXPECT_EQ(show(mtrace, "-v -n"),
              verbose_ip6(16) + ok + "ICMP6, mtrace message, length 16" + dump("\n\t", summed(mtrace)));
    EXPECT_EQ(show(mtrace, "-vv -n"), verbose_ip6(16) + ok + "ICMP6, mtrace message, length 16");
}

TEST(Icmp6, CheckedSweepEveryCaptureLengthStaysInside)
{
    CHECKED_SWEEP();
    // Run under the checked build, a read past the capture aborts.
    bytes ra_body = cat(be32(30000), be32(1000));
    // The short prefix option comes last, so that the walk passes through the well-formed options
    // before meeting it.
    for (const bytes &o : {opt(1, mac), prefix_option(), opt(24, cat(cat({64, 0x18}, be32(60)), a1)),
                           opt(25, cat(cat({0, 0}, be32(300)), a1)), opt(7, cat({0, 0}, be32(1))), prefix_option(3)})
        put_bytes(ra_body, o);
    // The port-unreachable message chains hop-by-hop (next header 0x2c), fragment and UDP headers,
    // so cuts fall inside each step of the port search. The discovery reply ends 9 bytes into its
    // second address and is therefore incomplete even when fully captured.
    const std::vector<bytes> messages = {
        icmp6(134, 0, 0x40c80708, ra_body),
        icmp6(1, 4, 0, quoted6(0, cat(from_hex("2c 00 0104 0000 0000"),
                                      cat(from_hex("11 00 0000 0000 0001"), udp(1, 2, {}))))),
        icmp6(145, 0, 1, cat(a1, bytes(9, 0))),
        icmp6(147, 0, 0xc000, ra_body),
    };
    // The lengths run from 0, no ICMPv6 byte at all, up to and including the full size. The three
    // option levels matter because -v walks the options and -vv also dumps their data. The text
    // itself is not compared, just that some was produced.
    for (const bytes &m : messages)
        for (const char *options : {"-n", "-v -n", "-vv -n"})
            for (unsigned caplen = 0; caplen <= m.size(); ++caplen)
                EXPECT_FALSE(show(m, options, caplen).empty());
}
