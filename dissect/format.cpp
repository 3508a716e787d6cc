// Placeholder definitions; replaced by the real printers.
#include "dissect/dissect.h"

const char * value_name(const value_name_table */*table*/, const char */*default_fmt*/, uint32_t /*value*/) { return ""; }
const char * value_name_into(const value_name_table */*table*/, const char */*default_fmt*/, uint32_t /*value*/, char */*buffer*/, size_t /*size*/) { return ""; }
const char * flag_names(const value_name_table */*table*/, const char */*default_fmt*/, uint32_t /*flags*/) { return ""; }
const char * flag_names_nosep(const value_name_table */*table*/, const char */*default_fmt*/, uint32_t /*flags*/) { return ""; }
const char * index_name(const char *const */*names*/, int /*count*/, const char */*default_fmt*/, int /*index*/) { return ""; }
const char * value_name_or_null(const value_name_table */*table*/, uint32_t /*value*/) { return ""; }
int gmt_offset(time_t /*t*/) { return {}; }
const char * format_time_of_day(int /*precision*/, uint32_t /*seconds*/, uint32_t /*fraction*/) { return ""; }
void print_timestamp(dissect_context */*ctx*/, const pcap_pkthdr */*h*/) { }
void print_duration(dissect_context */*ctx*/, int32_t /*seconds*/) { }
int print_nul_string(dissect_context */*ctx*/, const uint8_t */*text*/, const uint8_t */*end*/) { return {}; }
int print_counted_string(dissect_context */*ctx*/, const uint8_t */*text*/, unsigned /*n*/, const uint8_t */*end*/) { return {}; }
int print_counted_nul_string(dissect_context */*ctx*/, const uint8_t */*text*/, unsigned /*n*/, const uint8_t */*end*/) { return {}; }
void print_escaped_string(dissect_context */*ctx*/, const uint8_t */*text*/, unsigned /*maximum*/) { }
void print_escaped_char(dissect_context */*ctx*/, uint8_t /*c*/) { }
int print_unknown_data(dissect_context */*ctx*/, const uint8_t */*bytes*/, const char */*indent*/, int /*length*/) { return {}; }
void print_text_protocol(dissect_context */*ctx*/, const uint8_t */*bytes*/, unsigned /*length*/, const char */*protocol*/, const char *const */*commands*/, unsigned /*flags*/) { }
unsigned print_text_line(dissect_context */*ctx*/, const char */*protocol*/, const char */*prefix*/, const uint8_t */*bytes*/, unsigned /*start*/, unsigned /*length*/) { return {}; }
unsigned next_text_token(dissect_context */*ctx*/, const uint8_t */*bytes*/, unsigned /*start*/, unsigned /*length*/, char */*token*/) { return {}; }
int mask_to_prefix_len(uint32_t /*mask*/) { return {}; }
int mask6_to_prefix_len(const uint8_t */*mask*/) { return {}; }
size_t bounded_copy(char */*dst*/, const char */*src*/, size_t /*size*/) { return {}; }
size_t bounded_append(char */*dst*/, const char */*src*/, size_t /*size*/) { return {}; }
