// FTP (RFC 959), SMTP (RFC 5321), HTTP (RFC 9110 methods, WebDAV RFC 4918,
// versioning RFC 3253), RTSP (RFC 2326) and SIP (RFC 3261): line-oriented
// text protocols printed as their upper-case name and their request or
// status line (every line with -v).  A request is recognised by its method,
// a response by a three-digit status code in its second word.
#include "printers/printers.h"

namespace {

constexpr unsigned response_code_second_word = 1;

constexpr const char *http_methods[] = {
    "GET", "PUT", "COPY", "HEAD", "LOCK", "MOVE", "POLL", "POST", "BCOPY", "BMOVE", "MKCOL", "TRACE",
    "LABEL", "MERGE", "DELETE", "SEARCH", "UNLOCK", "REPORT", "UPDATE", "NOTIFY", "BDELETE", "CONNECT",
    "OPTIONS", "CHECKIN", "PROPFIND", "CHECKOUT", "CCM_POST", "SUBSCRIBE", "PROPPATCH", "BPROPFIND",
    "BPROPPATCH", "UNCHECKOUT", "MKACTIVITY", "MKWORKSPACE", "UNSUBSCRIBE", "RPC_CONNECT",
    "VERSION-CONTROL", "BASELINE-CONTROL", nullptr,
};

constexpr const char *rtsp_methods[] = {
    "DESCRIBE", "ANNOUNCE", "GET_PARAMETER", "OPTIONS", "PAUSE", "PLAY", "RECORD", "REDIRECT", "SETUP",
    "SET_PARAMETER", "TEARDOWN", nullptr,
};

constexpr const char *sip_methods[] = {
    "ACK", "BYE", "CANCEL", "DO", "INFO", "INVITE", "MESSAGE", "NOTIFY", "OPTIONS", "PRACK", "QAUTH",
    "REFER", "REGISTER", "SPRACK", "SUBSCRIBE", "UPDATE", "PUBLISH", nullptr,
};

} // namespace

void print_ftp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_text_protocol(ctx, p, length, "ftp", nullptr, 0);
}

void print_smtp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_text_protocol(ctx, p, length, "smtp", nullptr, 0);
}

void print_http(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_text_protocol(ctx, p, length, "http", http_methods, response_code_second_word);
}

void print_rtsp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_text_protocol(ctx, p, length, "rtsp", rtsp_methods, response_code_second_word);
}

void print_sip(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_text_protocol(ctx, p, length, "sip", sip_methods, response_code_second_word);
}
