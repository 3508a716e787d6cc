// The run: listings, opening a capture file, a -V list of files or a live
// device, the filter, privileges, signal handlers, the packet handler, the
// capture loop and the statistics.
#include "driver/driver.h"

#include "checksum/checksum.h"
#include "driver/prefetch.h"
#include "driver/savefile.h"
#include "names/names.h"

#include <grp.h>
#include <pwd.h>
#include <sys/capability.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs a capture from start to exit: pacsift_main parses the options, opens a live device or a
// capture file into capture_handle, compiles and installs the filter, and feeds packets to a
// printing or a saving handler through pcap_loop. The handle is shared with the signal handlers,
// which test it before use, so it is set to null between files. Privileges are lowered in steps
// around the opening calls. For a -V list the main loop closes the finished file and
// open_next_file opens the next one, compiling the filter again for it.
pcap_t *capture_handle;
bool rfmon_supported;
int32_t first_link_type;
uint32_t local_net;
uint32_t local_mask;

namespace {

constexpr value_name_table device_flag_names[] = {
    {PCAP_IF_UP, "Up"},
    {PCAP_IF_RUNNING, "Running"},
    {PCAP_IF_LOOPBACK, "Loopback"},
    {0, nullptr},
};

constexpr size_t list_line_size = 4096;

FILE *input_list;                 // the open -V list, or nullptr
// Holds the current name of the -V list. opts->input_file points into this buffer, so the next
// call of next_list_line replaces the text behind it.
char input_list_line[list_line_size];
dump_state dumpinfo;
// Static because bind_handler hands its address to pcap_loop, which uses it long after
// bind_handler has returned.
print_binding binding;
// Set by stop_capture: a loop that then fails was cut short by the signal.
volatile sig_atomic_t stop_requested;

// ---------------------------------------------------------------------------
// Statistics and signal handlers.  Text from a signal handler is formatted
// into a local buffer and written in one write(2), never through stdio.

void write_stderr(const char *text, size_t n)
{
    // write(2) may take only part of the text: if it takes 60 of 100 bytes, the next turn sends
    // the other 40. An error or a zero result ends the attempt, so a handler cannot spin here.
    while (n > 0) {
        ssize_t w = write(STDERR_FILENO, text, n);
        if (w <= 0)
            return;
        text += w;
        n -= size_t(w);
    }
}

const char *plural(unsigned n)
{
    return n == 1 ? "" : "s";
}

void stop_capture(int)
{
    // The flag is set even when no capture is open. A signal that arrives between two files of a
    // -V list finds a null handle and cannot break a loop, but the main loop tests the flag before
    // it opens the next file.
    stop_requested = 1;
    // Cancels the pending progress alarm, so that no further "Got" line follows the stop.
    alarm(0);
    if (capture_handle != nullptr)
        pcap_breakloop(capture_handle);
}

void reap_child(int)
{
    // The interrupted code may be between a failed call and its look at errno, so the value is put
    // back before returning. The handlers that call into the system or libpcap for output do the
    // same.
    int saved = errno;
    wait(nullptr);
    errno = saved;
}

void request_stats(int)
{
    int saved = errno;
    // With no packet being handled the report is written at once. Inside a handler it would land
    // in the middle of a packet's text, so the request is only counted, and print_one_packet
    // answers it when the packet is done.
    if (handler_depth == 0)
        report_capture_stats(0);
    else
        stats_requested = stats_requested + 1;
    errno = saved;
}

void show_progress(int)
{
    int saved = errno;
    pcap_stat st;
    // pcap_stats fails for a capture file, so the progress line appears for live captures only.
    if (handler_depth == 0 && capture_handle != nullptr && pcap_stats(capture_handle, &st) >= 0) {
        char text[32];
        // The carriage return without a line feed lets the next report overwrite this one on a
        // terminal.
        int n = snprintf(text, sizeof text, "Got %u\r", packet_counter);
        if (n > 0)
            write_stderr(text, size_t(n));
    }
    // alarm(2) fires once, so each run of the handler arms the next one a second ahead.
    alarm(1);
    errno = saved;
}

// Installs a handler and, if old is given, stores the previous action there. Signals set up
// without SA_RESTART make a blocked read of a capture file return early, which lets a stop signal
// end a run that waits on a silent pipe.
void install_handler(int sig, void (*handler)(int), struct sigaction *old = nullptr)
{
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // The progress alarm restarts an interrupted read, so that it cannot fail
    // the read of a capture file from a pipe; poll(2) of a live capture is
    // never restarted, and libpcap retries it.
    sa.sa_flags = sig == SIGCHLD || sig == SIGALRM ? SA_RESTART : 0;
    sigaction(sig, &sa, old);
}

// ---------------------------------------------------------------------------
// Listings.

[[noreturn]] void list_devices_and_exit()
{
    char errbuf[PCAP_ERRBUF_SIZE];
    pcap_if_t *devices = nullptr;
    if (pcap_findalldevs(&devices, errbuf) == -1)
        report_error("%s", errbuf);
    // The program's own output buffer and stdio are separate, so the buffer is emptied first to
    // keep the two texts in order.
    flush_output();
    // The numbers start at 1 and follow the library's order, the same way resolve_device counts
    // when -i is given a number.
    int i = 1;
    for (pcap_if_t *dev = devices; dev != nullptr; dev = dev->next, ++i) {
        printf("%d.%s", i, dev->name);
        if (dev->description != nullptr)
            printf(" (%s)", dev->description);
        if (dev->flags != 0)
            printf(" [%s]", flag_names(device_flag_names, "none", dev->flags));
        printf("\n");
    }
    pcap_freealldevs(devices);
    exit(0);
}

// Needs a handle that is created but not necessarily activated, which is why open_live calls it
// before it sets anything. An empty list is a normal answer here, not an error.
[[noreturn]] void list_ts_types_and_exit(pcap_t *pc, const char *device)
{
    int *types = nullptr;
    int n = pcap_list_tstamp_types(pc, &types);
    if (n < 0)
        report_error("%s", pcap_geterr(pc));
    flush_output();
    if (n == 0) {
        printf("Time stamp type cannot be set for %s\n", device);
    } else {
        printf("Time stamp types for %s (use option -j to set):\n", device);
        for (int i = 0; i < n; ++i) {
            const char *name = pcap_tstamp_type_val_to_name(types[i]);
            if (name != nullptr)
                printf("  %s (%s)\n", name, pcap_tstamp_type_val_to_description(types[i]));
            else
                printf("  %d\n", types[i]);
        }
    }
    pcap_free_tstamp_types(types);
    exit(0);
}

// Needs an activated handle, and monitor mode must already be set, since the link types a device
// offers can depend on it. An empty list is fatal, unlike in the listing of time stamp types.
[[noreturn]] void list_link_types_and_exit(const dissect_context *ctx, pcap_t *pc, const char *device)
{
    int *types = nullptr;
    int n = pcap_list_datalinks(pc, &types);
    if (n < 0)
        report_error("%s", pcap_geterr(pc));
    if (n == 0)
        report_error("No data link types.");
    flush_output();
    // The mode is mentioned only for devices that can do monitor mode; for others the distinction
    // would mean nothing.
    if (rfmon_supported)
        printf("Data link types for %s %s (use option -y to set):\n", device,
               ctx->rfmon ? "when in monitor mode" : "when not in monitor mode");
    else
        printf("Data link types for %s (use option -y to set):\n", device);
    // Walks from the last entry to the first, so the output is the reverse of the library's order.
    for (int i = n - 1; i >= 0; --i) {
        const char *name = pcap_datalink_val_to_name(types[i]);
        if (name == nullptr) {
            printf("  DLT %d (printing not supported)\n", types[i]);
            continue;
        }
        printf("  %s (%s)", name, pcap_datalink_val_to_description(types[i]));
        // A type can be known to libpcap and still have no printer here. It is listed all the
        // same, with the remark added.
        if (lookup_link_printer(types[i]) == nullptr)
            printf(" (printing not supported)");
        printf("\n");
    }
    pcap_free_datalinks(types);
    exit(0);
}

// ---------------------------------------------------------------------------
// Opening the packet source.

// A binary given file capabilities (cap_net_raw and cap_net_admin, so that
// members of a group may capture without root) needs them only to open the
// device.  A process that is not root then gives up every capability:
// permitted, effective and inheritable sets emptied, which empties the
// ambient set too, so nothing is left for the packet loop, for files written
// with -w or for a -z command.  Root keeps its power unless -Z was given;
// setuid to another user has already cleared the sets then.
void give_up_capabilities()
{
    // Either ID being 0 counts as root, so a call made before change_user leaves root untouched,
    // and pacsift_main calls this again after it.
    if (getuid() == 0 || geteuid() == 0)
        return;
    cap_t held = cap_get_proc();
    cap_t none = cap_init();
    if (held == nullptr || none == nullptr)
        report_error("can't read capabilities: %s", strerror(errno));
    // cap_init returns an empty set, so any difference means that something is held. A process
    // without capabilities skips cap_set_proc altogether.
    bool holds_any = cap_compare(held, none) != 0;
    // Failure is fatal: the run does not go on with capabilities it was meant to give up.
    if (holds_any && cap_set_proc(none) != 0)
        report_error("can't give up capabilities: %s", strerror(errno));
    cap_free(held);
    cap_free(none);
}

void drop_setid_privileges()
{
    // The group goes first, because once setuid has given up root the process may no longer be
    // allowed to change its group. For a program started without set-ID bits both calls change
    // nothing.
    if (setgid(getgid()) != 0 || setuid(getuid()) != 0)
        fprintf(stderr, "Warning: setgid/setuid failed !\n");
}

// The next line of the -V list, or nullptr at its end.
const char *next_list_line()
{
    if (fgets(input_list_line, sizeof input_list_line, input_list) == nullptr)
        return nullptr;
    size_t n = strlen(input_list_line);
    // The last line of a list may lack a newline, so the final character is cut only if it is one.
    if (n > 0 && input_list_line[n - 1] == '\n')
        input_list_line[n - 1] = '\0';
    return input_list_line;
}

void print_reading_banner(const char *file, int dlt)
{
    const char *name = pcap_datalink_val_to_name(dlt);
    // Packets of the previous file may still be buffered; they must come out before the banner of
    // the next file.
    flush_output();
    if (name != nullptr)
        fprintf(stderr, "reading from file %s, link-type %s (%s)\n", file, name,
                pcap_datalink_val_to_description(dlt));
    else
        fprintf(stderr, "reading from file %s, link-type %u\n", file, unsigned(dlt));
}

// Capture files are read through a 32 KiB stdio buffer: libpcap reads a
// record header and then the packet with one fread each.  With the default
// of a few kilobytes a big capture costs tens of thousands of read(2) calls;
// a buffer much larger than the processor's own caches costs more still, as
// the kernel's copy into it and libpcap's copies out of it then go through
// memory.
constexpr size_t read_buffer_size = 1 << 15;

// Opens one capture file, or standard input for "-", and returns a handle that owns the stream:
// closing the handle closes the file. Any failure ends the run, so the result is never null.
pcap_t *open_file(const dissect_context *ctx, const char *file)
{
    char errbuf[PCAP_ERRBUF_SIZE];
    bool from_stdin = strcmp(file, "-") == 0;
    FILE *f = from_stdin ? stdin : fopen(file, "rb");
    if (f == nullptr)
        report_error("%s: %s", file, strerror(errno));
    // One buffer serves every file of a -V list: a file is closed before
    // the next one is opened.
    static char *buffer = static_cast<char *>(malloc(read_buffer_size));
    // setvbuf has to come before the first read from the stream. If the allocation failed, stdio
    // keeps its default buffer and the file is still read correctly.
    if (buffer != nullptr)
        setvbuf(f, buffer, _IOFBF, read_buffer_size);
    // libpcap converts the time stamps of the file to the precision asked for here, whichever one
    // the file was written with.
    pcap_t *pc = pcap_fopen_offline_with_tstamp_precision(
        f, ctx->ts_precision == 1 ? PCAP_TSTAMP_PRECISION_NANO : PCAP_TSTAMP_PRECISION_MICRO, errbuf);
    if (pc == nullptr) {
        // After a failed open libpcap has not taken over the stream, so it is closed here, except
        // for standard input, which this function did not open.
        if (!from_stdin)
            fclose(f);
        report_error("%s", errbuf);
    }
    return pc;
}

void open_first_file(const dissect_context *ctx, driver_options *opts)
{
    // Comes before any file is opened, so that the list and the capture files are opened with the
    // rights of the user who started the program.
    drop_setid_privileges();
    // Reading capture files never needs a capability.
    give_up_capabilities();
    if (opts->input_list_file != nullptr) {
        if (strcmp(opts->input_list_file, "-") == 0)
            input_list = stdin;
        else
            input_list = fopen(opts->input_list_file, "r");
        if (input_list == nullptr)
            report_error("Unable to open file: %s\n", strerror(errno));
        opts->input_file = next_list_line();
        if (opts->input_file == nullptr)
            report_error("Nothing in %s\n", opts->input_list_file);
    }
    capture_handle = open_file(ctx, opts->input_file);
    // Kept for the whole run: with -w, open_next_file compares the link type of each later file
    // with this one.
    first_link_type = pcap_datalink(capture_handle);
    print_reading_banner(opts->input_file, first_link_type);
}

const char *first_device()
{
    // Kept for the run: the device name points into it.
    static pcap_if_t *devices;
    char errbuf[PCAP_ERRBUF_SIZE];
    if (pcap_findalldevs(&devices, errbuf) == -1)
        report_error("%s", errbuf);
    // pcap_findalldevs reports success with an empty list when it finds no device the process can
    // open, so this case needs its own test.
    if (devices == nullptr)
        report_error("no suitable device found");
    return devices->name;
}

const char *precision_name(int precision)
{
    // The caller's message appends "second", so 1 reads as "nanosecond".
    return precision == 0 ? "micro" : precision == 1 ? "nano" : "unknown";
}

// Opens the device in the order libpcap demands: create, set options, activate, and only then the
// direction, the link type list and the choice of link type. Options set after activation are
// refused. On return ctx->snaplen and the local network values are final.
void open_live(dissect_context *ctx, driver_options *opts)
{
    char errbuf[PCAP_ERRBUF_SIZE];
    if (opts->device == nullptr)
        opts->device = first_device();
    const char *device = opts->device;
    pcap_t *pc = pcap_create(device, errbuf);
    if (pc == nullptr)
        report_error("%s", errbuf);
    capture_handle = pc;

    if (opts->list_ts_types)
        list_ts_types_and_exit(pc, device);

    int status = pcap_set_tstamp_precision(pc, ctx->ts_precision);
    if (status != 0)
        report_error("%s: Can't set %ssecond time stamp precision: %s", device,
                     precision_name(ctx->ts_precision), pcap_statustostr(status));
    if (ctx->immediate && (status = pcap_set_immediate_mode(pc, 1)) != 0)
        report_error("%s: Can't set immediate mode: %s", device, pcap_statustostr(status));
    // Asked before activation, as libpcap requires. An error code counts as "not supported", since
    // only 1 sets the flag.
    rfmon_supported = pcap_can_set_rfmon(pc) == 1;
    if ((status = pcap_set_snaplen(pc, ctx->snaplen)) != 0)
        report_error("%s: Can't set snapshot length: %s", device, pcap_statustostr(status));
    // no_promisc counts the -p options, so promiscuous mode is on unless at least one was given.
    if ((status = pcap_set_promisc(pc, ctx->no_promisc == 0 ? 1 : 0)) != 0)
        report_error("%s: Can't set promiscuous mode: %s", device, pcap_statustostr(status));
    if (ctx->rfmon && (status = pcap_set_rfmon(pc, 1)) != 0)
        report_error("%s: Can't set monitor mode: %s", device, pcap_statustostr(status));
    // The value is in milliseconds: the kernel may gather packets for up to about a second before
    // it delivers them, unless immediate mode is on.
    if ((status = pcap_set_timeout(pc, 1000)) != 0)
        report_error("%s: pcap_set_timeout failed: %s", device, pcap_statustostr(status));
    // Zero means that -B was not given and leaves the system's own buffer size.
    if (ctx->buffer_bytes != 0 && (status = pcap_set_buffer_size(pc, ctx->buffer_bytes)) != 0)
        report_error("%s: Can't set buffer size: %s", device, pcap_statustostr(status));
    // Only negative results are fatal here. A positive one is a warning, for instance that the
    // device does not support the type, and the capture goes on.
    if (ctx->ts_type_request != -1 && (status = pcap_set_tstamp_type(pc, ctx->ts_type_request)) < 0)
        report_error("%s: Can't set time stamp type: %s", device, pcap_statustostr(status));

    status = pcap_activate(pc);
    // Negative is an error, positive a warning with the capture running. The generic codes
    // PCAP_ERROR and PCAP_WARNING say nothing by themselves, so their text comes from pcap_geterr;
    // the others have a fixed text, to which some cases add the library's detail in parentheses.
    if (status < 0) {
        const char *text = pcap_geterr(pc);
        if (status == PCAP_ERROR)
            report_error("%s", text);
        if ((status == PCAP_ERROR_NO_SUCH_DEVICE || status == PCAP_ERROR_PERM_DENIED) && text[0] != '\0')
            report_error("%s: %s\n(%s)", device, pcap_statustostr(status), text);
        report_error("%s: %s", device, pcap_statustostr(status));
    } else if (status > 0) {
        const char *text = pcap_geterr(pc);
        if (status == PCAP_WARNING)
            report_warning("%s", text);
        else if (status == PCAP_WARNING_PROMISC_NOTSUP && text[0] != '\0')
            report_warning("%s: %s\n(%s)", device, pcap_statustostr(status), text);
        else
            report_warning("%s: %s", device, pcap_statustostr(status));
    }

    // -1 stands for "no -Q given", because PCAP_D_INOUT is itself 0.
    if (opts->direction != -1 && pcap_setdirection(pc, pcap_direction_t(opts->direction)) != 0)
        report_error("%s: pcap_setdirection() failed: %s", device, pcap_geterr(pc));

    // Opening the device may need the set-ID rights, so they are given up only now, right after
    // activation and before the filter file or an output file is touched.
    drop_setid_privileges();

    if (opts->list_link_types)
        list_link_types_and_exit(ctx, pc, device);

    // Must precede compile_filter: the filter program reads fixed offsets in the packet, and those
    // depend on the link type in force.
    if (ctx->link_type_request >= 0) {
        if (pcap_set_datalink(pc, ctx->link_type_request) < 0)
            report_error("%s", pcap_geterr(pc));
        flush_output();
        fprintf(stderr, "%s: data link type %s\n", program_name, ctx->link_type_name);
        fflush(stderr);
    }

    int snapshot = pcap_snapshot(pc);
    // The library may use a larger snapshot than was asked for. With 68 requested and 96 reported,
    // ctx->snaplen becomes 96, which is also the size the listening banner shows.
    if (ctx->snaplen < snapshot) {
        report_warning("snaplen raised from %d to %d", ctx->snaplen, snapshot);
        ctx->snaplen = snapshot;
    }

    if (ctx->foreign_numeric && pcap_lookupnet(device, &local_net, &local_mask, errbuf) < 0) {
        // A failed lookup is only a warning. Both values become 0, so nothing is left over from a
        // partial answer.
        local_net = 0;
        local_mask = 0;
        report_warning("foreign (-f) flag used but: %s", errbuf);
    }
}

// ---------------------------------------------------------------------------
// Filter, privileges and the packet handler.

void compile_filter(const dissect_context *ctx, const char *filter, bpf_program *program)
{
    // A null filter means that no words were given. It is still compiled, so that -d and
    // install_filter have a program to work on. local_mask is 0 unless -f fetched it.
    if (pcap_compile(capture_handle, program, filter != nullptr ? filter : "", ctx->optimize_filter, local_mask) < 0)
        report_error("%s", pcap_geterr(capture_handle));
}

void install_filter(bpf_program *program)
{
    if (pcap_setfilter(capture_handle, program) < 0)
        report_error("%s", pcap_geterr(capture_handle));
    // libpcap keeps what it needs of the program, so it can be freed here. The caller must not use
    // it afterwards; the next file of a list gets a freshly compiled one.
    pcap_freecode(program);
}

// -Z: only root changes to the named user; every step is checked.
void change_user(const char *user)
{
    if ((getuid() != 0 && geteuid() != 0) || user == nullptr)
        return;
    flush_output();
    const passwd *pw = getpwnam(user);
    if (pw == nullptr) {
        fprintf(stderr, "pacsift: Couldn't find user '%.32s'\n", user);
        exit(1);
    }
    // The order matters: the supplementary groups and the group ID can be changed only while the
    // process is still root, so setuid comes last.
    if (initgroups(pw->pw_name, pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0) {
        fprintf(stderr, "pacsift: Couldn't change to '%.32s' uid=%lu gid=%lu: %s\n", user,
                static_cast<unsigned long>(pw->pw_uid), static_cast<unsigned long>(pw->pw_gid),
                strerror(errno));
        exit(1);
    }
    fprintf(stderr, "dropped privs to %s\n", user);
}


struct packet_handler {
    pcap_handler handler;
    u_char *user;
};

// Chooses the function and the user pointer for pcap_loop. It must run after the source is open,
// as the printer and the dump file both depend on the link type, and after change_user, so that
// the -w file is opened as the new user.
packet_handler bind_handler(dissect_context *ctx, const driver_options *opts)
{
    if (opts->output_file == nullptr) {
        binding.ctx = ctx;
        select_link_printer(&binding, pcap_datalink(capture_handle));
        return {print_prefetched, reinterpret_cast<u_char *>(&binding)};
    }
    if (ctx->rotate_seconds != 0 && !pattern_has_time_conversion(opts->output_file))
        report_warning("-G given but the file name %s has no time conversion: each rotation overwrites the "
                       "previous file",
                       opts->output_file);
    char *name = static_cast<char *>(malloc(savefile_name_max + 1));
    if (name == nullptr)
        report_error("malloc of dumpinfo.CurrentFileName");
    name[0] = '\0';
    // The first file has number 0. A digit count is passed only with -C; with -C and -W 100 it is
    // 2, the width of the highest number, 99.
    Makefilename(name, opts->output_file, 0, ctx->rotate_bytes != 0 ? ctx->file_digits : 0);
    pcap_dumper_t *dumper = open_dump_file(capture_handle, name);
    // dumpinfo is filled even without rotation, but only the rotating handler receives it. The
    // name buffer is handed over to it and not freed here.
    dumpinfo.pattern = opts->output_file;
    dumpinfo.current_name = name;
    dumpinfo.capture = capture_handle;
    dumpinfo.dumper = dumper;
    // With -U the file is flushed right after opening, before the first packet arrives.
    if (ctx->dump_unbuffered)
        pcap_dump_flush(dumper);
    if (ctx->rotate_bytes != 0 || ctx->rotate_seconds != 0)
        return {dump_packet_and_trunc, reinterpret_cast<u_char *>(&dumpinfo)};
    return {dump_one_packet, reinterpret_cast<u_char *>(dumper)};
}

void print_listening_banner(const dissect_context *ctx, const driver_options *opts)
{
    flush_output();
    // The first form is a whole line; the second prints only the prefix, and the "listening on"
    // text below continues the same line.
    if (ctx->verbose == 0 && opts->output_file == nullptr)
        fprintf(stderr, "%s: verbose output suppressed, use -v or -vv for full protocol decode\n",
                program_name);
    else
        fprintf(stderr, "%s: ", program_name);
    int dlt = pcap_datalink(capture_handle);
    const char *name = pcap_datalink_val_to_name(dlt);
    if (name != nullptr)
        fprintf(stderr, "listening on %s, link-type %s (%s), capture size %u bytes\n", opts->device, name,
                pcap_datalink_val_to_description(dlt), unsigned(ctx->snaplen));
    else
        fprintf(stderr, "listening on %s, link-type %u, capture size %u bytes\n", opts->device,
                unsigned(dlt), unsigned(ctx->snaplen));
    fflush(stderr);
}

// Closes the finished file of a -V list and opens the next one; false at the
// end of the list.
bool open_next_file(dissect_context *ctx, driver_options *opts, const char *filter, packet_handler *handler)
{
    const char *file = next_list_line();
    if (file == nullptr)
        return false;
    // The name stays valid only until the next line of the list is read, which happens after this
    // file is finished.
    opts->input_file = file;
    capture_handle = open_file(ctx, file);
    int dlt = pcap_datalink(capture_handle);
    if (opts->output_file != nullptr) {
        // A save file states one link type in its header for all its packets, so packets of
        // another type cannot be added to it.
        if (dlt != first_link_type)
            report_error("%s: new dlt does not match original", file);
        // Rotation opens its next files on the capture now open.
        dumpinfo.capture = capture_handle;
    } else {
        // The printer is chosen anew, since files in a list may differ in link type when they are
        // only printed. With -w the handler keeps its user pointer, because the same dump file
        // goes on.
        select_link_printer(&binding, dlt);
        handler->user = reinterpret_cast<u_char *>(&binding);
    }
    print_reading_banner(file, dlt);
    bpf_program program;
    compile_filter(ctx, filter, &program);
    install_filter(&program);
    return true;
}

} // namespace

uint32_t packet_counter;
volatile sig_atomic_t handler_depth;
volatile sig_atomic_t stats_requested;

void print_one_packet(u_char *user, const pcap_pkthdr *h, const u_char *bytes)
{
    ++packet_counter;
    // While the depth is above zero, request_stats and show_progress hold back their output.
    handler_depth = handler_depth + 1;
    print_packet_record(reinterpret_cast<const print_binding *>(user), h, bytes, packet_counter);
    handler_depth = handler_depth - 1;
    // Tested after the depth is back at zero, so a signal from here on is answered directly.
    // Several requests during one packet lead to a single report, since the report clears the
    // count.
    if (stats_requested != 0)
        report_capture_stats(0);
}

// Called both from normal code and from a signal handler, hence the local buffer and the restored
// errno. A nonzero verbose_form puts each counter on its own line, as at the end of a capture;
// zero gives one line that starts with the program name.
void report_capture_stats(int verbose_form)
{
    int saved = errno;
    pcap_stat st;
    char text[512];
    int n = 0;
    // Between two files there is nothing to ask, so the request is dropped rather than kept for
    // the next capture.
    if (capture_handle == nullptr) {
        stats_requested = 0;
        return;
    }
    if (pcap_stats(capture_handle, &st) < 0) {
        n = snprintf(text, sizeof text, "pcap_stats: %s\n", pcap_geterr(capture_handle));
    } else {
        const char *sep = verbose_form ? "\n" : ", ";
        n = snprintf(text, sizeof text,
                     "%s%s%u packet%s captured%s%u packet%s received by filter%s%u packet%s dropped by kernel",
                     verbose_form ? "" : program_name, verbose_form ? "" : ": ", packet_counter,
                     plural(packet_counter), sep, st.ps_recv, plural(st.ps_recv), sep, st.ps_drop,
                     plural(st.ps_drop));
        // snprintf returns the length the full text would need. Only if the first part fitted is
        // there room to append at text + n.
        if (n > 0 && size_t(n) < sizeof text) {
            int m;
            if (st.ps_ifdrop != 0)
                m = snprintf(text + n, sizeof text - size_t(n), "%s%u packet%s dropped by interface\n", sep,
                             st.ps_ifdrop, plural(st.ps_ifdrop));
            else
                m = snprintf(text + n, sizeof text - size_t(n), "\n");
            n = m > 0 ? n + m : n;
        }
    }
    // A cut text is limited to what the buffer holds: a wanted length of 600 writes 511 bytes,
    // leaving out the terminating null.
    if (n > 0)
        write_stderr(text, size_t(n) < sizeof text ? size_t(n) : sizeof text - 1);
    stats_requested = 0;
    errno = saved;
}

int pacsift_main(int argc, char **argv)
{
    // Static, so it starts zeroed and stays valid for savefile_context and the print binding,
    // which keep pointers to it.
    static dissect_context context;
    dissect_context *ctx = &context;
    init_dissect_context(ctx);
    // Whatever ends the run (a fatal error, the secrets file's status 3,
    // the -W file limit), the text printed so far goes out first.
    atexit(flush_output);
    savefile_context = ctx;
    if (argc > 0 && argv[0] != nullptr) {
        const char *slash = strrchr(argv[0], '/');
        program_name = slash != nullptr ? slash + 1 : argv[0];
    }
    driver_options *opts = &run_options;
    init_driver_options(opts);
    int first_word = parse_command_line(ctx, opts, argc, argv);

    if (opts->list_devices)
        list_devices_and_exit();
    if (ctx->ts_mode > 5)
        report_error("only -t, -tt, -ttt, -tttt and -ttttt are supported");
    if (ctx->ts_mode == 0 || ctx->ts_mode == 4)
        local_zone_offset = gmt_offset(time(nullptr));
    if (ctx->foreign_numeric && (opts->input_file != nullptr || opts->input_list_file != nullptr))
        report_error("-f can not be used with -V or -r");
    if (opts->input_file != nullptr && opts->input_list_file != nullptr)
        report_error("-V and -r are mutually exclusive.");
    // When packets go to a terminal they should appear as they arrive. This has to be decided
    // before open_live, which passes the setting to libpcap before activation.
    if (opts->output_file == nullptr && isatty(STDOUT_FILENO))
        ctx->immediate = 1;

    bool live = opts->input_file == nullptr && opts->input_list_file == nullptr;
    if (live)
        open_live(ctx, opts);
    else
        open_first_file(ctx, opts);

    // -F takes precedence over filter words. The file is read after both opening functions have
    // called drop_setid_privileges.
    char *filter = opts->filter_file != nullptr ? read_filter_file(opts->filter_file) : copy_argv(argv + first_word);
    bpf_program program;
    // Needs the open handle, since the code depends on its link type and snapshot length.
    compile_filter(ctx, filter, &program);
    if (opts->dump_filter) {
        flush_output();
        bpf_dump(&program, opts->dump_filter);
        fflush(stdout);
        pcap_close(capture_handle);
        exit(0);
    }

    advise_huge_static_tables();
    // Comes after the source is open, because open_live may have set the local network and mask.
    init_name_tables(ctx, local_net, local_mask);
    init_crc10_table();

    install_handler(SIGPIPE, stop_capture);
    install_handler(SIGTERM, stop_capture);
    install_handler(SIGINT, stop_capture);
    install_handler(SIGCHLD, reap_child);
    struct sigaction old_hup{};
    install_handler(SIGHUP, stop_capture, &old_hup);
    // Under nohup, for example, the old action is to ignore SIGHUP. Any action other than the
    // default is put back, so that the run survives the hangup as its starter intended.
    if (old_hup.sa_handler != SIG_DFL)
        sigaction(SIGHUP, &old_hup, nullptr);

    // The device is open by now, so root is no longer needed for it. give_up_capabilities follows
    // because it does nothing while the process is still root.
    change_user(opts->run_as_user);
    give_up_capabilities();

    install_filter(&program);

    packet_handler handler = bind_handler(ctx, opts);

    // Statistics exist only for a live capture; when files are read, SIGUSR1 keeps the action it
    // had.
    if (live)
        install_handler(SIGUSR1, request_stats);
    if (ctx->verbose > 0 && opts->output_file != nullptr) {
        install_handler(SIGALRM, show_progress);
        alarm(1);
    }
    if (live)
        print_listening_banner(ctx, opts);

    int status;
    for (;;) {
        // Returns 0 at the end of a file or when the -c count is reached, -1 on an error and -2
        // after pcap_breakloop. The count starts afresh for each file of a list.
        status = pcap_loop(capture_handle, opts->packet_count, handler.handler, handler.user);
        // A stop signal that interrupts a blocked read of a capture file
        // (from a pipe) makes the read fail: that is the stop, not an error.
        if (status == -1 && stop_requested)
            status = -2;
        if (opts->output_file == nullptr) {
            if (status == -2)
                output_write("\n", 1);
            flush_output();
        }
        if (status == -1) {
            fflush(stdout);
            fprintf(stderr, "%s: pcap_loop: %s\n", program_name, pcap_geterr(capture_handle));
        }
        // Must come before the handle is closed, as the counters are read from it.
        if (live)
            report_capture_stats(1);
        pcap_t *finished = capture_handle;
        // Cleared before the close, so that a signal handler running during pcap_close sees null
        // and leaves the dying handle alone.
        capture_handle = nullptr;
        pcap_close(finished);
        // open_next_file stands last because it has effects: it is reached only if there is a list
        // and no stop was requested. It also needs the previous file closed, as both use the same
        // read buffer.
        if (input_list == nullptr || status == -2 || stop_requested || !open_next_file(ctx, opts, filter, &handler))
            break;
    }
    // Not freed earlier, because open_next_file compiles this text again for each file.
    free(filter);
    flush_output();
    return status == -1 ? 1 : 0;
}
