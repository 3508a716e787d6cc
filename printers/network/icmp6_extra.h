// ICMPv6 multicast listener discovery, node information, router
// renumbering and RPL printers, reached from the ICMPv6 printer after the
// type name.  Each takes the ICMPv6 message and its length on the wire.
#pragma once
#include "dissect/dissect.h"

#include <cstddef>
#include <cstdint>

// Type 130: MLDv1 for a 24-byte message, MLDv2 for 28 bytes or more.
void print_mld_query(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_mld(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_mldv2_query(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_mldv2_report(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_node_info(dissect_context *ctx, const uint8_t *p, unsigned length);
// DNS labels from start up to end, without decompression, in quotes.
void print_ni_name(dissect_context *ctx, const uint8_t *start, const uint8_t *end);
void print_router_renum(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_rpl(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_rpl_options(dissect_context *ctx, const uint8_t *p, int length);
// The 16 captured bytes of a DODAG id as text: printable bytes as they
// are, others as 0x%02x; buf holds at least 65 bytes.
const char *format_rpl_dagid(const uint8_t *dagid, char *buf, size_t size);
