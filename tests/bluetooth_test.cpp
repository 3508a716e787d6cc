// HCI traffic over H4 as a host stack and its controller exchange it: a
// Reset and its Command Complete, LE Create Connection answered by Command
// Status then the LE Connection Complete subevent, a disconnection, and the
// Read BD_ADDR answer.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first four bytes give the direction, 0 for sent and 1 for received. The next byte is the H4
// packet type, 01 for a command and 04 for an event. Opcodes are little-endian, so 03 0c is
// 0x0c03, whose top six bits give OGF 3 and low ten bits OCF 3.
const bytes reset = from_hex("00000000 01 030c00");
const bytes reset_complete = from_hex("00000001 04 0e04 01030c00");
// Command Status carries the status before the packet count and opcode, while Command Complete
// carries it after them.
const bytes create_status = from_hex("00000001 04 0f04 00010d20");
// Parameter length 0x13 covers the 19 bytes from the subevent code to the clock accuracy. The peer
// address is stored lowest byte first, so 66 55 44 33 22 11 prints as 11:22:33:44:55:66.
const bytes le_connected = from_hex("00000001 04 3e13 01 00 4000 00 00 665544332211 1800 0000 4800 00");
const bytes disconnected = from_hex("00000001 04 0504 00 4000 13");

TEST(BluetoothPrint, CommandsAndEvents)
{
    const std::string le_line = "Bluetooth HCI received event, length 26, event LE Meta (0x3e), parameter length 19";
    // Kept apart from le_line because the row without -v expects the header line alone.
    const std::string le_fields = "\n\t  subevent LE Connection Complete (0x01), status Success (0x00), handle 64, "
                                  "role central, peer public 11:22:33:44:55:66, interval 24, latency 0, "
                                  "supervision timeout 72, clock accuracy 0";
    // Length counts the direction word and H4 type too: Reset is 4 + 1 + 3 = 8. The cut row
    // expects the subevent name and then the marker, with no decoded fields. The last row declares
    // 2 parameter bytes, fewer than the 3 that the packet count and opcode take, so it is reported
    // as a bad length although more bytes follow.
    std::vector<print_case> rows = {
        {"command", reset, "-v",
         "Bluetooth HCI sent command, length 8, opcode Reset (0x0c03), OGF Controller and Baseband (0x03), "
         "OCF 0x003, parameter length 0"},
        {"command complete", reset_complete, "-v",
         "Bluetooth HCI received event, length 11, event Command Complete (0x0e), parameter length 4"
         "\n\t  command packets 1, opcode Reset (0x0c03), OGF Controller and Baseband (0x03), OCF 0x003, "
         "status Success (0x00)"},
        {"command status", create_status, "-v",
         "Bluetooth HCI received event, length 11, event Command Status (0x0f), parameter length 4"
         "\n\t  status Success (0x00), command packets 1, opcode LE Create Connection (0x200d), "
         "OGF LE Controller (0x08), OCF 0x00d"},
        {"LE meta, no -v", le_connected, "-q", le_line},
        {"return parameters under -vv", from_hex("00000001 04 0e0a 01 0910 00 665544332211"), "-vv",
         "Bluetooth HCI received event, length 17, event Command Complete (0x0e), parameter length 10"
         "\n\t  command packets 1, opcode Read BD_ADDR (0x1009), OGF Informational (0x04), OCF 0x009, "
         "status Success (0x00)"
         "\n\t  0x0000:  6655 4433 2211"},
        {"LE meta", le_connected, "-q -v", le_line + le_fields},
        {"disconnection", disconnected, "-v",
         "Bluetooth HCI received event, length 11, event Disconnection Complete (0x05), parameter length 4"
         "\n\t  status Success (0x00), handle 64, reason Remote User Terminated Connection (0x13)"},
        {"unknown command", from_hex("00000000 01 3412 00"), "-v",
         "Bluetooth HCI sent command, length 8, opcode Unknown (0x1234), OGF Informational (0x04), OCF 0x234, "
         "parameter length 0"},
        {"unknown event", from_hex("00000001 04 99 01 aa"), "-v",
         "Bluetooth HCI received event, length 8, event Unknown (0x99), parameter length 1"
         "\n\t0x0000:  aa                                       ."},
        {"parameters cut", le_connected, "-q -v",
         le_line + "\n\t  subevent LE Connection Complete (0x01) [|bluetooth]", 16},
        {"parameter length too short", from_hex("00000001 04 0e02 0103 0c00"), "-q -v",
         "Bluetooth HCI received event, length 11, event Command Complete (0x0e), parameter length 2 "
         "[bad length 2]"},
    };
    // The rows leave the link type out, so it has to be set on each one before run_cases prints
    // them.
    for (print_case &r : rows)
        r.dlt = DLT_BLUETOOTH_HCI_H4_WITH_PHDR;
    run_cases(rows);
}

TEST(BluetoothPrint, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    // Without -v the parameters are dumped as far as they were captured;
    // the sweep then shows only that no read passes the capture.
    for (const char *options : {"", "-v", "-vv"}) {
        SCOPED_TRACE(options);
        for (const bytes &frame : {reset, reset_complete, create_status, le_connected, disconnected}) {
            std::vector<std::string> texts = print_every_cut(DLT_BLUETOOTH_HCI_H4_WITH_PHDR, frame, options, 0);
            // The last text is left out of the check. Writing cut + 1 < size() rather than cut <
            // size() - 1 keeps the unsigned arithmetic from wrapping if the vector is empty. A cut
            // may show as a marker or as a hex dump, so either one passes.
            for (size_t cut = 0; *options != 0 && cut + 1 < texts.size(); ++cut)
                EXPECT_TRUE(has_truncation_mark(texts[cut]) || texts[cut].find("0x0000:") != std::string::npos)
                    << cut << ": " << texts[cut];
        }
    }
}

} // namespace
