// A PKTAP record as Darwin writes it: the 108-byte header naming en0, the
// process that sent the packet (curl, pid 412), and the Ethernet frame.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Prints one captured record at rising levels of detail and then at each shorter length. The PKTAP
// numbers are little-endian, so 6c000000 is the header length 108, while the Ethernet frame behind
// it is in network order. That frame has 14 + 20 + 8 = 42 bytes, which gives the length of 150 in
// header.
const bytes record = from_hex(
    "6c000000 01000000 01000000 656e3000000000000000000000000000000000000000000020000000 02000000 0e000000 "
    "00000000 9c010000 6375726c0000000000000000000000000000000000000000 0600 0000 9c010000 "
    "6375726c00000000000000000000000000000000"
    "020000000002 020000000001 0800 4500001c000100004001f6dcc0000201c00002020800f7f700070001");

const std::string header = "PKTAP en0, header length 108, type 1, link type EN10MB (1), length 150";
const std::string fields = "\n\t  flags 0x00000020, protocol family 2, frame pre-length 14, post-length 0"
                           "\n\t  process 412 (curl), service class 0, interface type 6, unit 0"
                           "\n\t  effective process 412 (curl)";

TEST(PktapPrint, HeaderFields)
{
    // The PKTAP header appears only with -e and its fields only when -v is added. The last row
    // captures 100 of the 108 header bytes: the summary line is still printed, but neither the
    // fields nor the frame.
    std::vector<print_case> rows = {
        {"frame alone", record, "-n", "IP 192.0.2.1 > 192.0.2.2: ICMP echo request, id 7, seq 1, length 8"},
        {"-e", record, "-n -e",
         header + ": 02:00:00:00:00:01 > 02:00:00:00:00:02, ethertype IPv4 (0x0800), length 42: "
                  "192.0.2.1 > 192.0.2.2: ICMP echo request, id 7, seq 1, length 8"},
        {"-e -v", record, "-n -e -v",
         header + fields + ": 02:00:00:00:00:01 > 02:00:00:00:00:02, ethertype IPv4 (0x0800), length 42: "
                           "(tos 0x0, ttl 64, id 1, offset 0, flags [none], proto ICMP (1), length 28)\n"
                           "    192.0.2.1 > 192.0.2.2: ICMP echo request, id 7, seq 1, length 8"},
        {"fields cut", record, "-n -e -v", header + ": [|pktap]", 100},
    };
    // The rows leave the link type open, so it has to be set before run_cases.
    for (print_case &r : rows)
        r.dlt = DLT_PKTAP;
    run_cases(rows);
}

TEST(PktapPrint, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    for (const char *options : {"-n", "-n -e", "-n -e -v"}) {
        SCOPED_TRACE(options);
        std::vector<std::string> texts = print_every_cut(DLT_PKTAP, record, options, 0);
        // The bound is the full 150 bytes, so each incomplete capture needs a mark and the
        // complete one is not tested.
        for (size_t cut = 0; cut < 108 + 14 + 20 + 8; ++cut)
            EXPECT_TRUE(has_truncation_mark(texts[cut])) << cut << ": " << texts[cut];
    }
}

} // namespace
