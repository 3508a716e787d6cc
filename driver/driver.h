// The command-line driver: options, capture set-up, the packet loop, save
// files and their rotation.
#pragma once

#include "dissect/dissect.h"

#include <csignal>
#include <cstdint>

// The driver's own run settings (the display options live in the context).
struct driver_options {
    const char *device;          // -i, or the first device of the library
    const char *input_file;      // -r, or the current line of the -V list
    const char *input_list_file; // -V
    const char *output_file;     // -w
    const char *filter_file;     // -F
    int32_t packet_count;        // -c, -1 for no limit
    const char *run_as_user;     // -Z (a copy)
    int32_t list_devices;        // -D
    int32_t list_link_types;     // -L
    int32_t list_ts_types;       // -J
    int32_t dump_filter;         // -d
    int32_t direction;           // -Q: PCAP_D_INOUT, PCAP_D_IN, PCAP_D_OUT, or -1
};

extern driver_options run_options;
extern pcap_t *capture_handle;
extern bool rfmon_supported;
extern int32_t first_link_type;
extern uint32_t local_net;
extern uint32_t local_mask;

// Process-wide counters shared with the packet handlers: packets handled,
// handlers running (a statistics request is answered when none is), and
// the statistics requests not yet answered.
extern uint32_t packet_counter;
extern volatile sig_atomic_t handler_depth;
extern volatile sig_atomic_t stats_requested;
void report_capture_stats(int verbose_form);

// The pcap handler that prints a packet (user is a print_binding): counts
// it, prints it, then answers a statistics request that came meanwhile.
void print_one_packet(u_char *user, const pcap_pkthdr *h, const u_char *bytes);

// Runs the whole program; returns the exit status.
int pacsift_main(int argc, char **argv);

// Sets the defaults of run settings that are not zero.
void init_driver_options(driver_options *opts);
// Parses the options of argv into ctx and opts (usage errors, -h and
// --version end the program); returns the index of the first filter word.
int parse_command_line(dissect_context *ctx, driver_options *opts, int argc, char **argv);
// The device an -i argument names: a device name, or a number from 1 in the
// library's device list.
const char *resolve_device(const char *arg);

// Joins the words (up to a null pointer) with single blanks into a new text;
// nullptr when there are none.
char *copy_argv(char *const *words);
// The whole filter file, "#" remarks blanked out up to the end of the line.
char *read_filter_file(const char *path);

void print_version();
void print_usage();

// The parser's own tables, for checks that the manual and the usage text
// name every option: the short-option string of getopt_long and the long
// options, ended by an entry whose name is null.
struct option;
const char *short_option_string();
const option *long_option_table();
// The names -T takes, ended by a null pointer.
const char *const *packet_type_names();
