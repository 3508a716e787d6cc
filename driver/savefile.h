// Save files: the plain dump handler and the handler that rotates files by
// size and time and hands finished files to the -z command.
#pragma once

#include "dissect/dissect.h"

constexpr int savefile_name_max = 4096;

struct dump_state {
    const char *pattern;   // the -w argument
    char *current_name;    // savefile_name_max + 1 bytes
    pcap_t *capture;
    pcap_dumper_t *dumper;
};

// The -z command (process-wide), or nullptr.
extern const char *rotate_command;
// The context whose rotation fields the handlers update.
extern dissect_context *savefile_context;

// Whether the -G expansion of pattern depends on the time at all.
bool pattern_has_time_conversion(const char *pattern);
void Makefilename(char *buffer, const char *pattern, int number, int digits);
// Opens the save file `name` ("-": the standard output) for the capture's
// packets, with a large write buffer; a failure is fatal with libpcap's
// text.  close_dump_file writes out what is buffered and closes it.
pcap_dumper_t *open_dump_file(pcap_t *capture, const char *name);
void close_dump_file(pcap_dumper_t *dumper);
// Handler over a pcap_dumper_t* user pointer.
void dump_one_packet(u_char *user, const pcap_pkthdr *h, const u_char *bytes);
// Handler over a dump_state* user pointer.
void dump_packet_and_trunc(u_char *user, const pcap_pkthdr *h, const u_char *bytes);
// Body of the child that runs the -z command on a finished file; never returns.
[[noreturn]] void compress_savefile(const char *filename);
