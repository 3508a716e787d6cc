// The command line: values that options leave in the context and the run
// settings, the joined filter words and the filter file with remarks.
#include "driver/driver.h"
#include "driver/savefile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct parsed {
    dissect_context ctx;
    driver_options opts;
    int first_word;
};

parsed parse(const std::vector<std::string> &words)
{
    // The parsed settings point into the words, so they outlive the call.
    static std::deque<std::string> storage;
    std::vector<char *> argv;
    argv.push_back(storage.emplace_back("pacsift").data());
    for (const std::string &w : words)
        argv.push_back(storage.emplace_back(w).data());
    argv.push_back(nullptr);
    parsed r{};
    init_dissect_context(&r.ctx);
    init_driver_options(&r.opts);
    r.first_word = parse_command_line(&r.ctx, &r.opts, int(argv.size() - 1), argv.data());
    return r;
}

struct int_case {
    std::vector<std::string> args;
    int32_t dissect_context::*field;
    int32_t expected;
};

TEST(CommandLine, NumericOptionsAndCounts)
{
    const std::vector<int_case> cases = {
        {{}, &dissect_context::snaplen, 262144},
        {{"-s", "0"}, &dissect_context::snaplen, 262144},
        {{"-s", "0x100"}, &dissect_context::snaplen, 256},
        {{"-s", "010"}, &dissect_context::snaplen, 8},
        {{"--snapshot-length=262144"}, &dissect_context::snaplen, 262144},
        {{"-B", "4"}, &dissect_context::buffer_bytes, 4096},
        {{"-C", "0"}, &dissect_context::rotate_bytes, 0},
        {{"-C", "2"}, &dissect_context::rotate_bytes, 2000000},
        {{"-W", "0"}, &dissect_context::file_digits, 0},
        {{"-W", "1"}, &dissect_context::file_digits, 0},
        {{"-W", "2"}, &dissect_context::file_digits, 1},
        {{"-W", "10"}, &dissect_context::file_digits, 1},
        {{"-W", "11"}, &dissect_context::file_digits, 2},
        {{"-W", "100"}, &dissect_context::file_digits, 2},
        {{"-W", "101"}, &dissect_context::file_digits, 3},
        {{"-W", "101"}, &dissect_context::file_limit, 101},
        {{"-G", "0"}, &dissect_context::rotate_seconds, 0},
        {{"-G", "60"}, &dissect_context::rotate_seconds, 60},
        {{"-vvv"}, &dissect_context::verbose, 3},
        {{"-tttttt"}, &dissect_context::ts_mode, 6},
        {{"-q"}, &dissect_context::no_default_dump, 1},
        {{"-q", "-x", "-X"}, &dissect_context::no_default_dump, 3},
        {{"-O"}, &dissect_context::optimize_filter, 0},
        {{"--no-optimize"}, &dissect_context::optimize_filter, 0},
        {{"--number"}, &dissect_context::number_packets, 1},
        {{"-#", "-#"}, &dissect_context::number_packets, 1},
        {{"--immediate-mode"}, &dissect_context::immediate, 1},
        {{"--time-stamp-precision=nanoseconds"}, &dissect_context::ts_precision, 1},
        {{"--time-stamp-precision", "micro"}, &dissect_context::ts_precision, 0},
        {{"-T", "RTP"}, &dissect_context::packet_type, PT_RTP},
        {{"-T", "pgm_zmtp1"}, &dissect_context::packet_type, PT_PGM_ZMTP1},
        {{"-y", "EN10MB"}, &dissect_context::link_type_request, DLT_EN10MB},
        {{}, &dissect_context::link_type_request, -1},
        {{}, &dissect_context::ts_type_request, -1},
        {{"--dont-verify-checksums", "-K"}, &dissect_context::no_checksum, 2},
    };
    for (const int_case &c : cases) {
        std::string label;
        for (const std::string &a : c.args)
            label += a + " ";
        EXPECT_EQ(parse(c.args).ctx.*c.field, c.expected) << label;
    }
}

TEST(CommandLine, RunSettings)
{
    EXPECT_EQ(parse({}).opts.packet_count, -1);
    EXPECT_EQ(parse({}).opts.direction, -1);
    EXPECT_EQ(parse({"-c", "7"}).opts.packet_count, 7);
    EXPECT_EQ(parse({"-Q", "INOUT"}).opts.direction, PCAP_D_INOUT);
    EXPECT_EQ(parse({"--direction=In"}).opts.direction, PCAP_D_IN);
    EXPECT_EQ(parse({"-Q", "out"}).opts.direction, PCAP_D_OUT);
    EXPECT_EQ(parse({"-ddd"}).opts.dump_filter, 3);
    EXPECT_STREQ(parse({"-i", "eth7"}).opts.device, "eth7");
    EXPECT_STREQ(parse({"--interface=x1"}).opts.device, "x1");

    parsed p = parse({"-r", "in.pcap", "-w", "out", "-Z", "nobody", "-z", "gzip", "-F", "f", "tcp", "port", "80"});
    EXPECT_STREQ(p.opts.input_file, "in.pcap");
    EXPECT_STREQ(p.opts.output_file, "out");
    EXPECT_STREQ(p.opts.run_as_user, "nobody");
    EXPECT_STREQ(p.opts.filter_file, "f");
    EXPECT_STREQ(rotate_command, "gzip");
    EXPECT_EQ(p.first_word, 11);
    free(const_cast<char *>(p.opts.run_as_user));
    free(const_cast<char *>(rotate_command));
    rotate_command = nullptr;
}

TEST(CommandLine, CopyArgv)
{
    char a[] = "tcp", b[] = "port", c[] = "80";
    char *words[] = {a, b, c, nullptr};
    char *text = copy_argv(words);
    EXPECT_STREQ(text, "tcp port 80");
    free(text);
    char *none[] = {nullptr};
    EXPECT_EQ(copy_argv(none), nullptr);
}

TEST(CommandLine, FilterFileRemarksBecomeBlanks)
{
    char path[] = "/tmp/pacsift_filter_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string body = "icmp #echo only\nand host 192.0.2.1 #\n#whole line\nor udp#x";
    ASSERT_EQ(write(fd, body.data(), body.size()), ssize_t(body.size()));
    close(fd);
    char *text = read_filter_file(path);
    unlink(path);
    EXPECT_STREQ(text, "icmp           \nand host 192.0.2.1  \n           \nor udp  ");
    free(text);
}

} // namespace
