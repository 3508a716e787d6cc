// Runs packets through the real print path (print_one_packet with the link
// printer of the data-link type) and returns the text they print.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

// "0800 45 00" -> bytes; blanks, colons and newlines are ignored.
bytes from_hex(const char *hex);

// Display options in command-line form, e.g. "-vv -e -n -T rtp".
// Understood: -A -b -e -f -H -K -n -N -q -S -t... -u -v... -x... -X... -#
// -T type, -E text, -M text, --nano.  Time stamps are off (-t) unless a -t
// option asks for another mode ("-tt", "-ttt", ..., or "--ts-default").
void apply_options(dissect_context *ctx, const char *options);

struct test_packet {
    bytes data;
    unsigned wire_length = 0;   // 0: the length of data
    unsigned caplen = ~0u;      // captured bytes; default: all of data
    uint32_t sec = 1, usec = 0; // time stamp
};

// Prints one packet.  Returns the packet's text without the final newline.
std::string print_packet(int dlt, const bytes &data, const char *options = "", unsigned caplen = ~0u,
                         unsigned wire_length = 0);
// Prints several packets in order after resetting all process-lifetime
// printer state (name caches, TCP connection tables) and loading the name
// tables; state carries over from one packet to the next.  Returns each
// packet's text without its final newline.
std::vector<std::string> print_packets(int dlt, const std::vector<test_packet> &packets,
                                       const char *options = "");

// The shared context the harness prints with (options applied).
dissect_context *harness_context();
