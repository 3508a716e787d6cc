// Runs packets through the real print path (print_one_packet with the link
// printer of the data-link type) and returns the text they print.
#pragma once

#include "dissect/dissect.h"
#include "driver/driver.h"

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

// "0800 45 00" -> bytes; blanks, colons and newlines are ignored.
bytes from_hex(const char *hex);

// Display options in command-line form, e.g. "-vv -e -n -T rtp".
// Understood: -A -b -e -f -H -K -n -N -q -S -t... -u -v... -x... -X... -#
// -T type, -E text, -M text (in single quotes when it has blanks), --nano.  Time stamps are off (-t) unless a -t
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

// Prints many packets as print_packets does (state reset first), but
// neither keeps their text nor adds them to the seed corpus: for tests that
// measure what thousands of packets do to the tables.
void print_bulk(int dlt, const std::vector<bytes> &frames, const char *options = "");

// The shared context the harness prints with (options applied).
dissect_context *harness_context();

// ---------------------------------------------------------------------------
// Printer tables: one row a case, run through the real print path.

struct print_case {
    const char *name;
    bytes frame;          // the whole frame of data-link type dlt
    const char *options;
    std::string expected; // the packet's text, or what follows `mark` in it
    unsigned caplen = ~0u;
    int dlt = DLT_EN10MB;
};

// The text after the first `mark` in text; "<no mark> " and the text when
// the mark is missing, so that a failing row shows what was printed.
std::string text_after(const std::string &text, const std::string &mark);

// Prints each row and compares it with its expected text; with a mark, only
// what follows the mark is compared (the lower layers' text is left out).
void run_cases(const std::vector<print_case> &cases, const std::string &mark = "");

#ifdef PACSIFT_CHECKED
constexpr bool checked_build = true;
#else
constexpr bool checked_build = false;
#endif

// Opens a sweep test: one that prints a frame cut at every length so that a
// read past the captured bytes shows.  Only the checked build's bounded
// reads catch such a read, so these tests (named CheckedSweep...) run there
// and are skipped elsewhere.
#define CHECKED_SWEEP()                                                                                          \
    if (!checked_build)                                                                                          \
    GTEST_SKIP() << "reads past the capture are caught in the checked build only"

// Whether a text carries a truncation marker: " [|name]", "[|name]", a
// "truncated" form or " [bad length N]".
inline bool has_truncation_mark(const std::string &text)
{
    return text.find("[|") != std::string::npos || text.find("truncated") != std::string::npos ||
           text.find("[bad length") != std::string::npos;
}

// A message printed through a test file's own framing: show(msg, options,
// caplen) builds the frame around msg, prints it and returns the text a row
// is compared with; caplen counts from the start of the message.
struct message_case {
    const char *name;
    bytes msg;
    const char *options;
    unsigned caplen;
    std::string expected;
};
using message_show = std::string (*)(const bytes &msg, const char *options, unsigned caplen);

// Prints each row through show and compares the text with prefix followed
// by the row's expected text.
void run_message_cases(const std::vector<message_case> &cases, message_show show, const std::string &prefix = "");

// Prints the frame cut at every captured length from `from` to its full
// size; element i is the text at caplen from + i.  In the checked build a
// read past any cut aborts, so the sweep finds a missing bounds test.
std::vector<std::string> print_every_cut(int dlt, const bytes &frame, const char *options, unsigned from);
