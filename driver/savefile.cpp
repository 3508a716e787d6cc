// Save files: the plain dump handler, the handler that rotates files by size
// (-C), by time (-G) and by count (-W), the file-name builder, and the child
// that runs the -z command on each finished file.
//
// File names: the -w pattern, passed through strftime of the rotation time
// when -G is given, followed by the file number zero-padded to the -W digits.
#include "driver/savefile.h"

#include "driver/driver.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const char *rotate_command;
dissect_context *savefile_context;

// Copies at most savefile_name_max characters and terminates the copy.
static void copy_name(char *dst, const char *src)
{
    size_t n = strnlen(src, savefile_name_max);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

void Makefilename(char *buffer, const char *pattern, int number, int digits)
{
    char *work = static_cast<char *>(malloc(savefile_name_max + 1));
    if (work == nullptr)
        report_error("Makefilename: malloc");

    if (savefile_context != nullptr && savefile_context->rotate_seconds != 0) {
        const struct tm *t = localtime(&savefile_context->rotate_time);
        if (t == nullptr)
            report_error("MakeTimedFilename: localtime");
        // strftime leaves the buffer undefined when the expansion does not
        // fit; such a name is too long rather than empty or unterminated.
        if (strftime(work, savefile_name_max, pattern, t) == 0) {
            if (pattern[0] != '\0')
                report_error("too many output files or filename is too long (> %d)", savefile_name_max);
            work[0] = '\0';
        }
    } else {
        copy_name(work, pattern);
    }

    if (number == 0 && digits == 0) {
        copy_name(buffer, work);
    } else {
        int n = snprintf(buffer, savefile_name_max + 1, "%s%0*d", work, digits, number);
        if (n < 0 || n > savefile_name_max)
            report_error("too many output files or filename is too long (> %d)", savefile_name_max);
    }
    free(work);
}

bool pattern_has_time_conversion(const char *pattern)
{
    // Two times that differ in every broken-down field: a pattern whose
    // expansion is the same for both names the same file at every rotation.
    struct tm a{}, b{};
    a.tm_year = 101; a.tm_mon = 1; a.tm_mday = 3; a.tm_hour = 4; a.tm_min = 5; a.tm_sec = 6;
    a.tm_wday = 6; a.tm_yday = 33;
    b.tm_year = 112; b.tm_mon = 10; b.tm_mday = 12; b.tm_hour = 13; b.tm_min = 14; b.tm_sec = 15;
    b.tm_wday = 1; b.tm_yday = 316;
    static char x[savefile_name_max + 1], y[savefile_name_max + 1];
    size_t nx = strftime(x, savefile_name_max, pattern, &a);
    size_t ny = strftime(y, savefile_name_max, pattern, &b);
    return nx != ny || memcmp(x, y, nx) != 0;
}

static void handler_done()
{
    handler_depth = handler_depth - 1;
    if (stats_requested != 0)
        report_capture_stats(0);
}

void dump_one_packet(u_char *user, const pcap_pkthdr *h, const u_char *bytes)
{
    ++packet_counter;
    handler_depth = handler_depth + 1;

    auto *dumper = reinterpret_cast<pcap_dumper_t *>(user);
    pcap_dump(reinterpret_cast<u_char *>(dumper), h, bytes);
    if (savefile_context != nullptr && savefile_context->dump_unbuffered)
        pcap_dump_flush(dumper);

    handler_done();
}

// Starts the -z command on the file just closed.  The parent goes on at
// once; a failed fork only costs that file its command.
static void start_rotate_command(const char *name)
{
    if (rotate_command == nullptr)
        return;
    if (fork() == 0)
        compress_savefile(name);
}

namespace {

// The save file's stdio buffer: packets leave in blocks of this size
// rather than libpcap's default of the file system's block (4 KiB), and
// reach the file at -U's flush after each packet, when the file is closed
// at a rotation, and when the program exits.
constexpr size_t dump_buffer_size = 1 << 20;

struct dump_buffer {
    pcap_dumper_t *dumper;
    char *buffer;
};
dump_buffer open_dump_buffer;

} // namespace

pcap_dumper_t *open_dump_file(pcap_t *capture, const char *name)
{
    // As pcap_dump_open: "-" is the standard output, anything else a file
    // opened for writing, its failure told as the name and the system's
    // error text.
    //
    // libpcap refuses a link type it cannot save before it touches the
    // file; the same test is made here on the null device first, so that
    // such a run leaves an existing file as it was instead of truncating it.
    pcap_dumper_t *probe = pcap_dump_open(capture, "/dev/null");
    if (probe == nullptr) {
        pcap_dumper_t *plain = pcap_dump_open(capture, name);
        if (plain == nullptr)
            report_error("%s", pcap_geterr(capture));
        return plain;
    }
    pcap_dump_close(probe);
    FILE *f = strcmp(name, "-") == 0 ? stdout : fopen(name, "wb");
    if (f == nullptr)
        report_error("%s: %s", name, strerror(errno));
    char *buffer = static_cast<char *>(malloc(dump_buffer_size));
    if (buffer == nullptr)
        report_error("open_dump_file: malloc");
    setvbuf(f, buffer, _IOFBF, dump_buffer_size);
    pcap_dumper_t *dumper = pcap_dump_fopen(capture, f);
    if (dumper == nullptr) {
        // The capture's link type cannot be saved: pcap_dump_open gives
        // the reason with the file's name.
        // (The standard output keeps the buffer it was given.)
        if (f != stdout) {
            fclose(f);
            free(buffer);
        }
        dumper = pcap_dump_open(capture, name);
        if (dumper == nullptr)
            report_error("%s", pcap_geterr(capture));
        return dumper;
    }
    open_dump_buffer = {dumper, buffer};
    return dumper;
}

void close_dump_file(pcap_dumper_t *dumper)
{
    pcap_dump_close(dumper);
    if (open_dump_buffer.dumper == dumper) {
        free(open_dump_buffer.buffer);
        open_dump_buffer = {};
    }
}

static void open_next_dumper(dump_state *state)
{
    state->dumper = open_dump_file(state->capture, state->current_name);
}

void dump_packet_and_trunc(u_char *user, const pcap_pkthdr *h, const u_char *bytes)
{
    auto *state = reinterpret_cast<dump_state *>(user);
    dissect_context *ctx = savefile_context;

    ++packet_counter;
    handler_depth = handler_depth + 1;

    if (ctx->rotate_seconds != 0) {
        time_t now = time(nullptr);
        if (now == time_t(-1))
            report_error("dump_and_trunc_packet: can't get current_time: %s", strerror(errno));
        if (now - ctx->rotate_time >= ctx->rotate_seconds) {
            ctx->rotate_time = now;
            ctx->rotate_count++;
            close_dump_file(state->dumper);
            state->dumper = nullptr;
            start_rotate_command(state->current_name);
            if (ctx->rotate_bytes == 0 && ctx->file_limit > 0 && ctx->rotate_count >= ctx->file_limit) {
                fprintf(stderr, "Maximum file limit reached: %d\n", ctx->file_limit);
                exit(0);
            }
            // The name buffer is reused: the child started above has its
            // own copy of the old name.
            ctx->rotate_index = 0;
            Makefilename(state->current_name, state->pattern, 0, ctx->rotate_bytes != 0 ? ctx->file_digits : 0);
            open_next_dumper(state);
        }
    }

    if (ctx->rotate_bytes != 0) {
        long size = pcap_dump_ftell(state->dumper);
        if (size == -1)
            report_error("ftell fails on output file");
        if (size > long(ctx->rotate_bytes)) {
            close_dump_file(state->dumper);
            state->dumper = nullptr;
            start_rotate_command(state->current_name);
            ctx->rotate_index++;
            if (ctx->file_limit > 0 && ctx->rotate_index >= ctx->file_limit)
                ctx->rotate_index = 0;
            Makefilename(state->current_name, state->pattern, ctx->rotate_index, ctx->file_digits);
            open_next_dumper(state);
        }
    }

    pcap_dump(reinterpret_cast<u_char *>(state->dumper), h, bytes);
    if (ctx->dump_unbuffered)
        pcap_dump_flush(state->dumper);

    handler_done();
}

void compress_savefile(const char *filename)
{
    setpriority(PRIO_PROCESS, 0, 19);
    execlp(rotate_command, rotate_command, filename, static_cast<char *>(nullptr));
    fprintf(stderr, "compress_savefile:execlp(%s, %s): %s\n", rotate_command, filename, strerror(errno));
    // _exit: the stdio buffers inherited from the parent belong to it and
    // must not be written a second time from here.
    _exit(1);
}
