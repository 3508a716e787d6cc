// Placeholder definitions; replaced by the real save-file code.
#include "driver/savefile.h"

#include <cstdlib>

const char *rotate_command;
dissect_context *savefile_context;

void Makefilename(char *, const char *, int, int) { }
void dump_one_packet(u_char *, const pcap_pkthdr *, const u_char *) { }
void dump_packet_and_trunc(u_char *, const pcap_pkthdr *, const u_char *) { }
void compress_savefile(const char *) { exit(1); }
