// OSPF version 2 packets through the real print path.
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char *ip_prefix = "IP 10.0.0.1 > 224.0.0.5: ";

// Common header; the packet-length field is filled in by finish().
bytes ospf_header(unsigned type, unsigned auth = 0, bytes auth_data = bytes(8, 0))
{
    bytes b;
    put_bytes(b, {2, uint8_t(type), 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0});
    put16(b, auth);
    put_bytes(b, auth_data);
    return b;
}

bytes finish(bytes b)
{
    set16(b, 2, unsigned(b.size()));
    return b;
}

bytes lsa_header(unsigned type, uint32_t id, unsigned body_length, unsigned options = 0x02)
{
    bytes b;
    put16(b, 3600 - 3599);
    put8(b, options);
    put8(b, type);
    put32(b, id);
    put32(b, 0x02020202);
    put32(b, 0x80000001);
    put16(b, 0xabcd);
    put16(b, 20 + body_length);
    return b;
}

bytes lsa(unsigned type, uint32_t id, const bytes &body)
{
    bytes b = lsa_header(type, id, unsigned(body.size()));
    put_bytes(b, body);
    return b;
}

bytes ls_update(std::initializer_list<bytes> lsas)
{
    bytes b = ospf_header(4);
    put32(b, unsigned(lsas.size()));
    for (const bytes &l : lsas)
        put_bytes(b, l);
    return finish(b);
}

std::string print_ospf_bytes(const bytes &ospf, const char *options = "-v -n", unsigned caplen = ~0u)
{
    bytes frame = eth_ipv4(89, {10, 0, 0, 1}, {224, 0, 0, 5}, ospf);
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen == ~0u ? caplen : 34 + caplen);
    // Keep only the OSPF text after the IPv4 header's own text.
    size_t at = text.find("OSPFv");
    return at == std::string::npos ? text : text.substr(at);
}

bytes hello(uint8_t options = 0x02)
{
    bytes b = ospf_header(1);
    put32(b, 0xffffff00);
    put16(b, 10);
    put8(b, options);
    put8(b, 1);
    put32(b, 40);
    put32(b, 0x0a000001);
    put32(b, 0x0a000002);
    put32(b, 0x03030303);
    put32(b, 0x04040404);
    return finish(b);
}

} // namespace

TEST(Ospf, SummaryLineWithoutVerbose)
{
    EXPECT_EQ(print_ospf_bytes(hello(), "-n"), "OSPFv2, Hello, length 52");
    bytes unknown = finish(ospf_header(7));
    EXPECT_EQ(print_ospf_bytes(unknown, "-v -n"), "OSPFv2, unknown LS-type, length 24");
}

TEST(Ospf, HelloVerbose)
{
    EXPECT_EQ(print_ospf_bytes(hello()),
              "OSPFv2, Hello, length 52\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              "\n\tOptions [External]"
              "\n\t  Hello Timer 10s, Dead Timer 40s, Mask 255.255.255.0, Priority 1"
              "\n\t  Designated Router 10.0.0.1, Backup Designated Router 10.0.0.2"
              "\n\t  Neighbor List:\n\t    3.3.3.3\n\t    4.4.4.4");
    // Cut inside the neighbour list.
    EXPECT_EQ(print_ospf_bytes(hello(), "-v -n", 50),
              "OSPFv2, Hello, length 52\n\tRouter-ID 1.1.1.1, Area 0.0.0.1, Authentication Type: none (0)"
              "\n\tOptions [External]"
              "\n\t  Hello Timer 10s, Dead Timer 40s, Mask 255.255.255.0, Priority 1"
              "\n\t  Designated Router 10.0.0.1, Backup Designated Router 10.0.0.2"
              "\n\t  Neighbor List:\n\t    3.3.3.3 [|ospf2]");
}
