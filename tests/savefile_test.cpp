// Save-file names, the dump handlers and rotation by size, time and count,
// driven directly on a dead capture handle writing into a scratch directory.
#include "driver/driver.h"
#include "driver/savefile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using packet = std::vector<uint8_t>;

std::vector<packet> read_savefile(const std::string &path)
{
    char errbuf[PCAP_ERRBUF_SIZE];
    std::vector<packet> out;
    pcap_t *p = pcap_open_offline(path.c_str(), errbuf);
    if (p == nullptr) {
        ADD_FAILURE() << path << ": " << errbuf;
        return out;
    }
    pcap_pkthdr *h;
    const u_char *data;
    while (pcap_next_ex(p, &h, &data) == 1)
        out.emplace_back(data, data + h->caplen);
    pcap_close(p);
    return out;
}

long file_size(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

bool file_exists(const std::string &path) { return file_size(path) >= 0; }

// The name under TZ=UTC0 for the duration of one test.
struct utc_zone {
    std::string saved;
    bool had;
    utc_zone()
    {
        const char *tz = getenv("TZ");
        had = tz != nullptr;
        if (had)
            saved = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~utc_zone()
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

class Savefile : public ::testing::Test {
protected:
    dissect_context ctx;
    std::string dir;
    pcap_t *dead = nullptr;
    dump_state state{};
    std::string pattern;
    std::vector<char> name = std::vector<char>(savefile_name_max + 1);

    void SetUp() override
    {
        init_dissect_context(&ctx);
        savefile_context = &ctx;
        rotate_command = nullptr;
        char tmpl[] = "/tmp/pacsift-savefile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        dead = pcap_open_dead(DLT_EN10MB, 65535);
    }
    void TearDown() override
    {
        if (state.dumper != nullptr)
            close_dump_file(state.dumper);
        pcap_close(dead);
        savefile_context = nullptr;
        rotate_command = nullptr;
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    std::string path(const std::string &leaf) const { return dir + "/" + leaf; }

    // Opens the first file the way the driver does.
    void open_first(const std::string &leaf)
    {
        pattern = path(leaf);
        Makefilename(name.data(), pattern.c_str(), 0, ctx.rotate_bytes != 0 ? ctx.file_digits : 0);
        state = dump_state{pattern.c_str(), name.data(), dead, open_dump_file(dead, name.data())};
    }

    // Packet i: 100 bytes, every byte i, so order and identity are visible.
    static packet make_packet(unsigned i, unsigned length = 100) { return packet(length, uint8_t(i)); }

    void feed(const packet &data)
    {
        pcap_pkthdr h{};
        h.ts.tv_sec = 1700000000;
        h.caplen = h.len = unsigned(data.size());
        dump_packet_and_trunc(reinterpret_cast<u_char *>(&state), &h, data.data());
    }

    void close_current()
    {
        close_dump_file(state.dumper);
        state.dumper = nullptr;
    }
};

std::string make_name(const char *pattern, int number, int digits)
{
    std::vector<char> buffer(savefile_name_max + 1, 'X');
    Makefilename(buffer.data(), pattern, number, digits);
    return buffer.data();
}

} // namespace

// ---------------------------------------------------------------------------
// Names.

TEST_F(Savefile, NamesFromPatternNumberDigitsAndTime)
{
    utc_zone utc;
    struct row {
        const char *pattern;
        int number, digits, rotate_seconds;
        const char *expected;
    };
    const row rows[] = {
        {"trace", 0, 0, 0, "trace"},
        {"trace", 1, 0, 0, "trace1"},
        {"trace", 12, 0, 0, "trace12"},
        {"trace", 0, 1, 0, "trace0"},
        {"trace", 7, 2, 0, "trace07"},
        {"trace", 123, 2, 0, "trace123"},
        {"trace-%H%M", 0, 0, 0, "trace-%H%M"},            // no -G: % stays
        {"trace-%Y%m%d-%H%M%S", 0, 0, 60, "trace-20231114-221320"},
        {"t%%-%S.", 3, 1, 60, "t%-20.3"},
        {"t-%H", 0, 2, 1, "t-2200"},
    };
    for (const row &r : rows) {
        ctx.rotate_seconds = r.rotate_seconds;
        ctx.rotate_time = 1700000000; // 2023-11-14 22:13:20 UTC
        EXPECT_EQ(make_name(r.pattern, r.number, r.digits), r.expected)
            << r.pattern << " " << r.number << " " << r.digits << " -G " << r.rotate_seconds;
    }
}

TEST_F(Savefile, NameLengthLimit)
{
    std::string p4095(4095, 'a'), p4096(4096, 'a');
    // Exactly 4096 characters is a valid name.
    EXPECT_EQ(make_name(p4095.c_str(), 5, 0), p4095 + "5");
    EXPECT_EQ(make_name(p4096.c_str(), 0, 0), p4096);
    // A longer pattern without a number is cut to the buffer.
    EXPECT_EQ(make_name(std::string(5000, 'b').c_str(), 0, 0), std::string(4096, 'b'));

    const char *message = "pacsift: too many output files or filename is too long \\(> 4096\\)";
    EXPECT_EXIT(make_name(p4095.c_str(), 10, 0), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(make_name(p4096.c_str(), 0, 1), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(make_name(std::string(5000, 'b').c_str(), 1, 0), ::testing::ExitedWithCode(1), message);

    // A time pattern whose expansion does not fit is refused, not left
    // unterminated.
    ctx.rotate_seconds = 1;
    std::string years;
    for (int i = 0; i < 1100; i++)
        years += "%Y";
    EXPECT_EXIT(make_name(years.c_str(), 0, 0), ::testing::ExitedWithCode(1), message);
}

// ---------------------------------------------------------------------------
// Plain dump and -U.

TEST_F(Savefile, DumpOnePacketFlushesOnlyWithUnbuffered)
{
    for (int unbuffered : {0, 1}) {
        ctx.dump_unbuffered = unbuffered;
        std::string file = path("plain" + std::to_string(unbuffered));
        pcap_dumper_t *d = pcap_dump_open(dead, file.c_str());
        ASSERT_NE(d, nullptr);
        uint32_t counter = packet_counter;
        packet data = make_packet(1);
        pcap_pkthdr h{};
        h.caplen = h.len = unsigned(data.size());
        dump_one_packet(reinterpret_cast<u_char *>(d), &h, data.data());
        EXPECT_EQ(packet_counter, counter + 1);
        EXPECT_EQ(handler_depth, 0);
        // On disk before close only when flushed: file header + record header + bytes.
        EXPECT_EQ(file_size(file), unbuffered ? 24 + 16 + 100 : 0) << "-U " << unbuffered;
        pcap_dump_close(d);
        EXPECT_EQ(read_savefile(file), std::vector<packet>{data});
    }
}

TEST_F(Savefile, RotatingHandlerFlushesWithUnbuffered)
{
    ctx.dump_unbuffered = 1;
    ctx.rotate_bytes = 1000000;
    open_first("u");
    feed(make_packet(1));
    feed(make_packet(2));
    EXPECT_EQ(file_size(path("u")), 24 + 2 * (16 + 100));
    EXPECT_EQ(handler_depth, 0);
}

// ---------------------------------------------------------------------------
// Size rotation.

// Each file ends at the first packet that finds it over the limit; together
// the files hold every packet once, in order.
TEST_F(Savefile, SizeRotationSplitsWithoutLossOrDuplication)
{
    ctx.rotate_bytes = 1000;
    open_first("trace");
    std::vector<packet> input;
    for (unsigned i = 0; i < 40; i++) {
        input.push_back(make_packet(i, 60 + (i * 37) % 200));
        feed(input.back());
    }
    close_current();

    std::vector<std::string> names = {path("trace")};
    for (int n = 1; file_exists(path("trace" + std::to_string(n))); n++)
        names.push_back(path("trace" + std::to_string(n)));
    ASSERT_GE(names.size(), 4u);
    EXPECT_FALSE(file_exists(path("trace0")));

    std::vector<packet> all;
    for (size_t f = 0; f < names.size(); f++) {
        std::vector<packet> got = read_savefile(names[f]);
        ASSERT_FALSE(got.empty()) << names[f];
        long size = file_size(names[f]);
        long before_last = size - 16 - long(got.back().size());
        EXPECT_LE(before_last, 1000) << names[f];
        if (f + 1 < names.size()) {
            EXPECT_GT(size, 1000) << names[f];
        }
        all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(all, input);
    EXPECT_EQ(ctx.rotate_index, int(names.size() - 1));
}

// A file exactly at the limit is not over it: only the next packet after
// that finds it larger rotates.
TEST_F(Savefile, SizeRotationAtExactlyTheLimit)
{
    ctx.rotate_bytes = 24 + 16 + 100; // file header and one record
    open_first("e");
    for (unsigned i = 0; i < 3; i++)
        feed(make_packet(i));
    close_current();
    EXPECT_EQ(read_savefile(path("e")), (std::vector<packet>{make_packet(0), make_packet(1)}));
    EXPECT_EQ(read_savefile(path("e1")), std::vector<packet>{make_packet(2)});
}

// With -W the numbers wrap and the oldest file is overwritten.
TEST_F(Savefile, SizeRotationWrapsAtFileLimit)
{
    ctx.rotate_bytes = 1000;
    ctx.file_limit = 3;
    ctx.file_digits = 1;
    open_first("w");
    // 9 packets of 116 bytes fill a file (24 + 9 * 116 > 1000); 4 files' worth.
    for (unsigned i = 0; i < 36; i++)
        feed(make_packet(i));
    close_current();

    auto chunk = [](unsigned first) {
        std::vector<packet> v;
        for (unsigned i = first; i < first + 9; i++)
            v.push_back(make_packet(i));
        return v;
    };
    EXPECT_FALSE(file_exists(path("w")));
    EXPECT_FALSE(file_exists(path("w3")));
    EXPECT_EQ(read_savefile(path("w0")), chunk(27));
    EXPECT_EQ(read_savefile(path("w1")), chunk(9));
    EXPECT_EQ(read_savefile(path("w2")), chunk(18));
    EXPECT_EQ(ctx.rotate_index, 0);
}

TEST_F(Savefile, WideFileLimitPadsNumbers)
{
    ctx.rotate_bytes = 200;
    ctx.file_limit = 100;
    ctx.file_digits = 2;
    open_first("p");
    for (unsigned i = 0; i < 3; i++)
        feed(make_packet(i, 300));
    close_current();
    EXPECT_EQ(read_savefile(path("p00")).size(), 1u);
    EXPECT_EQ(read_savefile(path("p01")).size(), 1u);
    EXPECT_EQ(read_savefile(path("p02")).size(), 1u);
}

TEST_F(Savefile, FtellFailureIsFatal)
{
    ctx.rotate_bytes = 1000;
    pattern = "-";
    // A pipe cannot report a position.
    auto write_to_pipe = [this] {
        int fds[2];
        if (pipe(fds) != 0 || dup2(fds[1], 1) < 0)
            exit(2);
        state = dump_state{pattern.c_str(), name.data(), dead, pcap_dump_open(dead, "-")};
        feed(make_packet(1));
    };
    EXPECT_EXIT(write_to_pipe(), ::testing::ExitedWithCode(1), "pacsift: ftell fails on output file");
}

// ---------------------------------------------------------------------------
// Time rotation.

TEST_F(Savefile, TimeRotationOpensNextFileFromTheNewTime)
{
    utc_zone utc;
    ctx.rotate_seconds = 60;
    ctx.rotate_time = 1700000000;
    open_first("t-%Y%m%d%H%M%S");
    ASSERT_TRUE(file_exists(path("t-20231114221320")));

    time_t before = time(nullptr);
    feed(make_packet(1));   // the interval is long over: rotates
    feed(make_packet(2));   // within the new interval
    time_t after = time(nullptr);
    EXPECT_EQ(ctx.rotate_count, 1);
    EXPECT_GE(ctx.rotate_time, before);
    EXPECT_LE(ctx.rotate_time, after);
    close_current();

    EXPECT_TRUE(read_savefile(path("t-20231114221320")).empty());
    char expected[64];
    strftime(expected, sizeof expected, "t-%Y%m%d%H%M%S", gmtime(&ctx.rotate_time));
    EXPECT_EQ(read_savefile(path(expected)), (std::vector<packet>{make_packet(1), make_packet(2)}));
}

// A time rotation restarts the size numbering at 0.
TEST_F(Savefile, TimeRotationRestartsSizeNumbering)
{
    ctx.rotate_seconds = 60;
    ctx.rotate_time = time(nullptr);
    ctx.rotate_bytes = 200;
    ctx.file_limit = 10;
    ctx.file_digits = 1;
    open_first("s");
    feed(make_packet(1, 300));
    feed(make_packet(2, 300));   // s0 is over the limit: s1
    EXPECT_EQ(ctx.rotate_index, 1);
    ctx.rotate_time -= 60;
    feed(make_packet(3, 300));   // time: s0 again, overwritten
    EXPECT_EQ(ctx.rotate_index, 0);
    close_current();
    EXPECT_EQ(read_savefile(path("s0")), std::vector<packet>{make_packet(3, 300)});
    EXPECT_EQ(read_savefile(path("s1")), std::vector<packet>{make_packet(2, 300)});
}

TEST_F(Savefile, TimeFileLimitEndsTheRun)
{
    ctx.rotate_seconds = 1;
    ctx.file_limit = 2;
    ctx.rotate_count = 1;
    ctx.rotate_time = time(nullptr) - 5;
    open_first("g");
    EXPECT_EXIT(feed(make_packet(1)), ::testing::ExitedWithCode(0), "^Maximum file limit reached: 2\n$");

    // With -C as well the limit bounds the numbering instead.
    ctx.rotate_bytes = 1000000;
    feed(make_packet(1));
    EXPECT_EQ(ctx.rotate_count, 2);
    EXPECT_TRUE(file_exists(path("g")));
}

// ---------------------------------------------------------------------------
// The -z command.

TEST_F(Savefile, RotateCommandGetsEachFinishedFileAtLowPriority)
{
    std::string log = path("log");
    std::string script = path("record.sh");
    {
        std::ofstream s(script);
        s << "#!/bin/sh\necho \"$1 $(nice)\" >> '" << log << "'\n";
    }
    chmod(script.c_str(), 0755);
    rotate_command = script.c_str();
    ctx.rotate_bytes = 200;
    open_first("z");
    for (unsigned i = 0; i < 3; i++)
        feed(make_packet(i, 300));
    close_current();
    while (wait(nullptr) > 0) {
    }

    std::ifstream in(log);
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    // The file still open at the end is never handed over.
    EXPECT_EQ(lines, (std::set<std::string>{path("z") + " 19", path("z1") + " 19"}));
}

TEST_F(Savefile, RotateCommandThatCannotRun)
{
    rotate_command = "/nonexistent/zcmd";
    EXPECT_EXIT(compress_savefile("trace1"), ::testing::ExitedWithCode(1),
                "^compress_savefile:execlp\\(/nonexistent/zcmd, trace1\\): No such file or directory\n$");
}

// ---------------------------------------------------------------------------
// A statistics request (SIGUSR1) that arrives while a handler runs is counted
// and served when the handler ends; a dead handle has no statistics, so the
// report is the library's refusal.

TEST_F(Savefile, StatisticsRequestedDuringAHandlerAreServedAtItsEnd)
{
    pcap_stat st;
    ASSERT_LT(pcap_stats(dead, &st), 0);
    const std::string refusal = std::string("pcap_stats: ") + pcap_geterr(dead) + "\n";

    ctx.rotate_bytes = 1000000;
    open_first("s");
    std::string plain = path("plain");
    pcap_dumper_t *plain_dumper = pcap_dump_open(dead, plain.c_str());
    ASSERT_NE(plain_dumper, nullptr);
    print_binding binding{&ctx, [](dissect_context *, const pcap_pkthdr *, const uint8_t *) { return 0u; }};
    packet data = make_packet(1);
    pcap_pkthdr h{};
    h.caplen = h.len = unsigned(data.size());

    struct row {
        const char *name;
        pcap_handler handler;
        u_char *user;
    };
    const row rows[] = {
        {"dump_one_packet", dump_one_packet, reinterpret_cast<u_char *>(plain_dumper)},
        {"dump_packet_and_trunc", dump_packet_and_trunc, reinterpret_cast<u_char *>(&state)},
        {"print_one_packet", print_one_packet, reinterpret_cast<u_char *>(&binding)},
    };
    capture_handle = dead;
    for (const row &r : rows) {
        for (int requests : {0, 2}) {
            stats_requested = requests;
            ::testing::internal::CaptureStderr();
            r.handler(r.user, &h, data.data());
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), requests ? refusal : "")
                << r.name << " with " << requests << " requests";
            EXPECT_EQ(stats_requested, 0) << r.name;
            EXPECT_EQ(handler_depth, 0) << r.name;
        }
    }
    capture_handle = nullptr;
    output_discard();
    pcap_dump_close(plain_dumper);
}

// A link type that save files cannot hold ends the run with libpcap's
// reason before the named file is touched: an existing file keeps its
// contents.
TEST(SaveFile, UnsavableLinkTypeLeavesAnExistingFileAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string name = testing::TempDir() + "pacsift-unsavable.pcap";
    FILE *f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("keep", f);
    fclose(f);
    pcap_t *dead = pcap_open_dead(18, 65535);
    EXPECT_EXIT(open_dump_file(dead, name.c_str()), testing::ExitedWithCode(1),
                "link-layer type 18 isn't supported in savefiles");
    pcap_close(dead);
    char text[8] = {};
    f = fopen(name.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    remove(name.c_str());
    EXPECT_EQ(std::string(text, n), "keep");
}
