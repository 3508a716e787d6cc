// AFS Rx printer: the header at each verbosity, the calls of every service
// with their argument kinds, replies matched to their calls through the
// call table, aborts, acknowledgement runs, access lists, and truncation.
#include "printers/application/rx.h"
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Capture length that stands for the whole frame. The functions taking a caplen test for it before
// adding an offset, because 42 + ~0u would wrap round to 41.
const unsigned all = ~0u;
// One date shared by the calls, replies and aborts below. Its text form holds in UTC, which the
// fixture sets.
constexpr uint32_t date_value = 1700000000; // 2023/11/14 22:13:20 UTC
const char *const date_text = "2023/11/14 22:13:20";

// The header fields that tests vary. The defaults describe the first data packet a client sends
// for call 7, the kind the printer reads an operation number from and remembers. A test changes
// just the fields it is about and passes the struct on to rx(), call() or reply().
struct rx_fields {
    uint32_t cid = 0x1234abcd;
    uint32_t call = 7;
    uint32_t seq = 1;
    uint32_t serial = 3;
    unsigned type = 1;  // data
    unsigned flags = 1; // client-init
    unsigned security = 2;
    unsigned service = 1;
};

// Lays out the 28 byte Rx header, five 32-bit words, four single bytes and two 16-bit fields, and
// puts the body behind it. The order of the puts is the order on the wire. The sizes in brackets
// at the end of the expected lines are 28 plus the body, so a body of 12 bytes gives (40).
bytes rx(const rx_fields &f, const bytes &body = {})
{
    bytes b;
    put32(b, 0x5f000001); // epoch
    put32(b, f.cid);
    put32(b, f.call);
    put32(b, f.seq);
    put32(b, f.serial);
    put8(b, f.type);
    put8(b, f.flags);
    put8(b, 0);
    put8(b, f.security);
    put16(b, 0);
    put16(b, f.service);
    put_bytes(b, body);
    return b;
}

// Builds a run of 32-bit words, the unit of most Rx arguments. Negative ids are passed as
// uint32_t(-204), since the braces do not allow a narrowing conversion.
bytes words(std::initializer_list<uint32_t> values)
{
    bytes b;
    for (uint32_t v : values)
        put32(b, v);
    return b;
}

// Joins the parts without any padding between them, so each part has to bring its own, as xdr()
// does.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// XDR string: length, bytes, padding to 4.
bytes xdr(const std::string &s)
{
    // The length word holds the size without the padding. Being 4 bytes itself, it lets the loop
    // test the total size: "notes.txt" gives 4 + 9 + 3 = 16 bytes, and an empty string gives the
    // length word alone.
    bytes b = words({uint32_t(s.size())});
    b.insert(b.end(), s.begin(), s.end());
    while (b.size() % 4 != 0)
        b.push_back(0);
    return b;
}

// k units, one character in the last byte of each.
bytes name_units(const std::string &s, unsigned k)
{
    // The result has 4 * k bytes whatever the name's length: units past its end are zero, and
    // characters past k are dropped. The cast to uint8_t keeps a character above 0x7f from being
    // sign-extended into the other three bytes. Callers give the width of the field: 64 for the
    // protection server's names, 65 for the volume location server's, 32 in volume lists.
    bytes b;
    for (unsigned i = 0; i < k; ++i)
        put32(b, i < s.size() ? uint8_t(s[i]) : 0);
    return b;
}

// Spreads the UUID over 11 words, 44 bytes: the first part fills a word, the two 16-bit parts take
// a word each, and so does each of the last eight bytes. The printer has to pack them again, which
// gives the 32 digits of uuid_text.
bytes uuid()
{
    return words({0x01020304, 0x0506, 0x0708, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x17, 0x28});
}
// The leading space belongs to the printed form, so that the string can be put straight behind a
// label.
const char *const uuid_text = " 0102030405060708a1b2c3d4e5f61728";

// A call's body is the operation number followed by the arguments. With empty arguments the
// payload is 28 + 4 = 32 bytes, which is enough for the call to be remembered for its reply.
bytes call(unsigned op, const bytes &args, rx_fields f = {})
{
    return rx(f, cat({words({op}), args}));
}

// A reply (client-init clear) to the call of call().
bytes reply(const bytes &results, rx_fields f = {})
{
    // Clears the flags whatever the caller set, as client-init would make this a packet from the
    // client. The results follow the header directly with no operation number, so what they mean
    // can come only from the remembered call.
    f.flags = 0;
    return rx(f, results);
}


bytes frame(const bytes &payload, unsigned sport, unsigned dport, bool from_client)
{
    bytes ip = from_client ? ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, 8 + unsigned(payload.size()))
                           : ipv4(17, {10, 0, 0, 2}, {10, 0, 0, 1}, 8 + unsigned(payload.size()));
    bytes seg = udp(sport, dport, payload);
    // The checksum at offset 6 of the UDP header covers the addresses and the payload, so it is
    // set once both are complete. With -v the line then has the "[udp sum ok] " that rx_text()
    // takes off.
    set16(seg, 6, pseudo_checksum(ip, seg, 17));
    bytes f = ether(0x0800);
    put_bytes(f, ip);
    put_bytes(f, seg);
    return f;
}

// A call from 10.0.0.1.40000 to the service port, and a reply back.
bytes to_service(const bytes &payload, unsigned port = 7000) { return frame(payload, 40000, port, true); }
// Mirrors to_service(): the ports and the addresses are both swapped, as a reply must have them to
// match its call.
bytes from_service(const bytes &payload, unsigned port = 7000) { return frame(payload, port, 40000, false); }

// The Rx text after the UDP endpoints and checksum verdict.
std::string rx_text(const std::string &line)
{
    // The first colon followed by a space ends the endpoints; the colons inside an IPv6 address
    // have no space after them. The returned text still starts with a space, which is why the
    // expected strings do as well.
    size_t at = line.find(": ");
    if (at == std::string::npos)
        return "<no UDP line> " + line;
    std::string text = line.substr(at + 2);
    const std::string sum_ok = "[udp sum ok] ";
    return text.compare(0, sum_ok.size(), sum_ok) == 0 ? text.substr(sum_ok.size()) : text;
}

// caplen counts from the Rx header.

std::string show(const bytes &f, const char *options = "-n", unsigned caplen = all)
{
    // The 42 bytes are 14 of Ethernet, 20 of IPv4 and 8 of UDP. The call table is left as it is,
    // so a call shown here can be matched by a reply shown later.
    return rx_text(print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen));
}

// A call and then its reply; returns the reply's text.
std::string show_reply(const bytes &call_payload, const bytes &reply_payload, unsigned port = 7000,
                       const char *options = "-n", unsigned reply_caplen = all)
{
    // Empties the table first, so that the reply can match nothing but the call given here, even
    // when a test reuses call number 7 for row after row.
    reset_rx_state();
    std::vector<test_packet> packets(2);
    packets[0].data = to_service(call_payload, port);
    packets[1].data = from_service(reply_payload, port);
    // Cuts just the reply; the call stays whole so that its operation number is remembered.
    if (reply_caplen != all)
        packets[1].caplen = 42 + reply_caplen;
    return rx_text(print_packets(DLT_EN10MB, packets, options)[1]);
}

// Dates print in local time: the tests run in UTC.  Every test starts with
// an empty call table.
class Rx : public ::testing::Test {
protected:
    // The value of TZ is copied into a string because setenv() may invalidate the pointer that
    // getenv() returned. tzset() makes the C library take up the new zone before any date is
    // printed.
    void SetUp() override
    {
        const char *tz = getenv("TZ");
        had_tz = tz != nullptr;
        if (had_tz)
            saved_tz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        reset_rx_state();
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different zones, so a variable that was not there is
        // removed instead of being set to an empty string. The second tzset() makes the restored
        // zone take effect for tests outside this fixture.
        if (had_tz)
            setenv("TZ", saved_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool had_tz = false;
    std::string saved_tz;
};

} // namespace

TEST_F(Rx, HeaderAtEachVerbosity)
{
    // The flag bits printed are 0x01 client-init, 0x02 req-ack, 0x04 last-pckt, 0x08 more-pckts,
    // 0x10 free-pckt and 0x20, whose name depends on the packet type. Here 0x05 is client-init
    // with last-pckt.
    rx_fields busy;
    busy.type = 3;
    busy.flags = 0x05;
    rx_fields ack_flags;
    ack_flags.type = 6; // challenge: slow-start belongs to acks, jumbogram to data
    // 0x3e sets the bits from req-ack to 0x20. The expected line has four names, not five, because
    // 0x20 has no name on a challenge.
    ack_flags.flags = 0x3e;
    rx_fields data_flags;
    data_flags.seq = 2;
    data_flags.flags = 0x20;
    rx_fields ack;
    ack.type = 2;
    // The same bit prints as slow-start here and as jumbogram on the data packet above.
    ack.flags = 0x20;
    rx_fields unknown;
    unknown.type = 12;
    unknown.flags = 0;
    // Without -v the line has just the type and the length. One v adds the sequence and serial
    // numbers, two add the connection id, the call number and the flags, three the security index
    // and the service id. The ack row ends in [|ack] because a bare header has no acknowledgement
    // body. A type without a name prints as its number.
    const struct {
        rx_fields f;
        const char *options;
        const char *text;
    } rows[] = {
        {busy, "-n", " rx busy (28)"},
        {busy, "-n -v", " rx busy seq 1 ser 3 (28)"},
        {busy, "-n -vv", " rx busy cid 1234abcd call# 7 seq 1 ser 3 <client-init>,<last-pckt> (28)"},
        {busy, "-n -vvv",
         " rx busy cid 1234abcd call# 7 seq 1 ser 3 secindex 2 serviceid 1 <client-init>,<last-pckt> (28)"},
        {ack_flags, "-n -vv", " rx challenge cid 1234abcd call# 7 seq 1 ser 3 <req-ack>,<last-pckt>,<more-pckts>,<free-pckt> (28)"},
        {ack, "-n -vv", " rx ack cid 1234abcd call# 7 seq 1 ser 3 <slow-start> [|ack] (28)"},
        {data_flags, "-n -vv", " rx data cid 1234abcd call# 7 seq 2 ser 3 <jumbogram> (28)"},
        {unknown, "-n -vv", " rx type 12 cid 1234abcd call# 7 seq 1 ser 3 (28)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(to_service(rx(r.f)), r.options), r.text) << r.options;

    // A header not wholly captured: the marker with the payload length.
    EXPECT_EQ(show(to_service(rx(busy, words({0, 0}))), "-n", 27), " [|rx] (36)");
}

TEST_F(Rx, CallArguments)
{
    const bytes fid = words({536870918, 2, 3});
    // The first word is a mask saying which of the following fields count: 0x1f selects date,
    // owner, group, mode and segment size, and 0x400 adds fsync. The mode prints as 4755 from
    // 0104755, without the file type bits. The create-file row sets 0x08 and so prints the mode
    // alone, and the store-status row sets no bit and prints no StoreStatus.
    const bytes store = words({0x41f, date_value, 100, 200, 0104755, 4096});
    // Five bytes of ticket padded to eight. The printer has to step over them, padding included,
    // to find the name that follows; the ticket itself is not in the expected text.
    const bytes ticket = cat({words({5}), from_hex("0102030405 000000")});
    const struct {
        unsigned port;
        unsigned op;
        bytes args;
        std::string text;
    } rows[] = {
        // file server
        {7000, 130, cat({fid, words({0, 100})}), " fs call fetch-data fid 536870918/2/3 offset 0 length 100"},
        {7000, 132, fid, " fs call fetch-status fid 536870918/2/3"},
        {7000, 133, cat({fid, store, words({4096, 10, 4106})}),
         std::string(" fs call store-data fid 536870918/2/3 StoreStatus date ") + date_text +
             " owner 100 group 200 mode 4755 segsize 4096 fsync offset 4096 length 10 flen 4106"},
        {7000, 135, cat({fid, words({0, 1, 2, 3, 4, 5})}), " fs call store-status fid 536870918/2/3"},
        {7000, 137, cat({fid, xdr("notes.txt"), words({0x08, 0, 0, 0, 0644, 0})}),
         " fs call create-file fid 536870918/2/3 \"notes.txt\" StoreStatus mode 644"},
        {7000, 138, cat({fid, xdr("a"), words({9, 8, 7}), xdr("b")}),
         " fs call rename old fid 536870918/2/3 \"a\" new fid 9/8/7 \"b\""},
        {7000, 139, cat({fid, xdr("ln"), xdr("/afs/x")}), " fs call symlink fid 536870918/2/3 \"ln\" link to \"/afs/x\""},
        {7000, 140, cat({fid, xdr("hard"), words({4, 5, 6})}),
         " fs call link fid 536870918/2/3 \"hard\" link to fid 4/5/6"},
        {7000, 150, words({4000000000u}), " fs call set-vlstats volid 4000000000"},
        {7000, 154, xdr("root.cell"), " fs call nget-vlinfo volname \"root.cell\""},
        {7000, 155, words({2, 1, 2, 3, 4, 5, 6}), " fs call bulk-stat fid 1/2/3, fid 4/5/6"},
        {7000, 65536, words({0}), " fs call inline-bulk-status <none!>"},
        {7000, 65537, cat({fid, words({1, 0, 0, 65536})}),
         " fs call fetch-data-64 fid 536870918/2/3 offset 4294967296 length 65536"},
        {7000, 153, {}, " fs call get-time"},
        {7000, 999, words({1}), " fs call op#999"},
        // an unprintable name byte and a string with bytes past 0x7f
        {7000, 136, cat({fid, xdr(std::string("a\x01\xe9"))}), " fs call remove-file fid 536870918/2/3 \"a^AM-i\""},
        // callbacks
        {7001, 204, words({1, 1, 2, 3, 2, 1, date_value, 9, 2, date_value, 9}),
         std::string(" cb call callback fid 1/2/3; ver 1 expires ") + date_text + " ver 2 expires " + date_text},
        {7001, 204, words({0, 0}), " cb call callback <none!>"},
        {7001, 214, uuid(), std::string(" cb call probeuuid afsuuid") + uuid_text},
        // protection server, with ubik taking over its own operations
        {7002, 500, cat({xdr("alice"), words({1001, uint32_t(-1)})}), " pt call new-user \"alice\" id 1001 oldid -1"},
        {7002, 504, cat({words({2}), name_units("alice", 64), name_units("bob", 64)}),
         " pt call name-to-id \"alice\" \"bob\""},
        {7002, 505, words({3, 1, 2, uint32_t(-204)}), " pt call id-to-name ids: 1 2 -204"},
        {7002, 505, words({0}), " pt call id-to-name ids: <none!>"},
        {7002, 515, words({1001, uint32_t(-204)}), " pt call same-mbr-of uid 1001 gid -204"},
        {7002, 10000, cat({words({1, date_value, 5, 17, 5, 2})}),
         std::string(" pt ubik call vote-beacon syncsite yes votestart ") + date_text + " dbversion 5.17 tid 5.2"},
        {7002, 20002, words({5, 2, 0, 64, 128, 1}), " pt ubik call disk-lock tid 5.2 file 0 pos 64 length 128"},
        {7002, 20012, words({1, 2, 3, 4, 5, 6}),
         " pt ubik call disk-interfaceaddr tid 1.2 oldversion 3.4 newversion 5.6"},
        // volume location server
        {7003, 501, name_units("root.afs", 65), " vldb call create-entry \"root.afs\""},
        {7003, 503, words({536870915, 1}), " vldb call get-entry-by-id volid 536870915 type read-only"},
        {7003, 503, words({536870915, 3}), " vldb call get-entry-by-id volid 536870915"},
        {7003, 504, xdr("root.cell"), " vldb call get-entry-by-name \"root.cell\""},
        {7003, 506, cat({words({7, 2}), name_units("v", 65)}), " vldb call replace-entry volid 7 type backup \"v\""},
        {7003, 20004, {}, " vldb ubik call disk-getversion"},
        // authentication server
        {7004, 23, cat({words({3}), xdr("cell"), ticket, xdr("afs"), xdr("")}),
         " kauth call get-ticket kvno 3 domain \"cell\" principal \"afs\" \"\""},
        {7004, 4, cat({xdr("bob"), xdr("admin"), words({2})}), " kauth call set-pw principal \"bob\" \"admin\" kvno 2"},
        {7004, 21, cat({xdr("bob"), xdr("")}), " kauth call authenticate principal \"bob\" \"\""},
        {7004, 20005, words({1}), " kauth ubik call disk-getfile file 1"},
        // volume server
        {7005, 100, cat({words({1}), xdr("home"), words({0, 536870912})}),
         " vol call create-volume partition 1 name \"home\" type 0 parent 536870912"},
        {7005, 103, words({10, date_value, 1, 2, 3, uint32_t(-5)}),
         std::string(" vol call forward fromtrans 10 fromdate ") + date_text + " server 1:2:3 desttrans -5"},
        {7005, 113, words({4}), " vol call get-status tid"},
        {7005, 128, words({10, date_value, 2, 1, 2, 3, 4, 5, 6}),
         std::string(" vol call forward-multiple fromtrans 10 fromdate ") + date_text +
             " server 1:2:3, server 4:5:6"},
        {7005, 65536, words({1, 536870915}), " vol call convert-ro partid 1 volid 536870915"},
        // basic overseer
        {7007, 80, cat({xdr("simple"), xdr("ptserver")}), " bos call create-bnode type \"simple\" instance \"ptserver\""},
        {7007, 105, cat({xdr("/usr/afs/bin/x"), words({512, 1, date_value})}),
         " bos call start-bozo-install \"/usr/afs/bin/x\" size 512 flags 1 date 1700000000"},
        {7007, 91, words({4}), " bos call add-key 4"},
    };
    for (const auto &r : rows) {
        bytes payload = call(r.op, r.args);
        // The size is taken from the payload that was built, so a row can change its arguments
        // without a length to keep up to date.
        EXPECT_EQ(show(to_service(payload, r.port)), " rx data" + r.text + " (" + std::to_string(payload.size()) + ")")
            << r.port << " op " << r.op;
    }
    // Port 7006 and 7008 have no service: the header only.
    EXPECT_EQ(show(to_service(call(130, {}), 7006)), " rx data (32)");
}

TEST_F(Rx, CallTruncationAndLimits)
{
    const bytes fid = words({1, 2, 3});
    // Capture lengths count from the Rx header, so arguments begin at 28 + 4 = 32. In the
    // fetch-data rows the file id ends at 44 and the offset at 48: a capture of 48 prints the
    // label "length" and then the marker, and one of 35 has 3 of the id's 12 bytes and prints no
    // part of it. The marker carries the service's name. It also stands for malformed input, as in
    // the rows captured whole whose string or count is too large.
    const struct {
        unsigned port;
        bytes payload;
        unsigned caplen;
        // Null where the whole name would have to be spelled out. The 256 character name is the
        // longest the file server rows accept, next to the refused 257. The refused strings have
        // all their bytes behind them, 260 for 257 and 68 for 65, so it is the limit that stops
        // them and not the end of the data.
        const char *text;
    } rows[] = {
        // no operation number at all; an operation number cut short
        {7000, rx({}), all, " rx data (28)"},
        {7000, rx({}, from_hex("0000")), all, " rx data [|fs] (30)"},
        {7002, call(500, {}), 30, " rx data [|pt] (32)"},
        // labels stay, the value that is not captured ends the arguments
        {7000, call(130, cat({fid, words({0, 100})})), 48, " rx data fs call fetch-data fid 1/2/3 offset 0 length [|fs] (52)"},
        {7000, call(130, cat({fid, words({0, 100})})), 35, " rx data fs call fetch-data [|fs] (52)"},
        // string lengths beyond the maximum of the kind
        {7000, call(136, cat({fid, words({257}), bytes(260)})), all, " rx data fs call remove-file fid 1/2/3 [|fs] (308)"},
        {7000, call(136, cat({fid, xdr(std::string(256, 'x'))})), all, nullptr},
        {7002, call(500, cat({words({65}), bytes(68)})), all, " rx data pt call new-user [|pt] (104)"},
        {7004, call(12, cat({words({65}), bytes(68)})), all, " rx data kauth call get-pw name [|kauth] (104)"},
        // a string not wholly captured
        {7000, call(148, xdr("root.cell")), 40, " rx data fs call get-vlinfo [|fs] (48)"},
        // a negative ticket length
        {7004, call(3, cat({words({1}), xdr("c"), words({uint32_t(-4)})})), all,
         " rx data kauth call get-ticket-old kvno 1 domain \"c\" [|kauth] (48)"},
        // NAME and STORESTATUS must be captured whole
        {7003, call(501, name_units("root.afs", 65)), 32 + 259, " rx data vldb call create-entry [|vldb] (292)"},
        {7000, call(135, cat({fid, words({1, 2, 3, 4, 5, 6})})), 32 + 12 + 23,
         " rx data fs call store-status fid 1/2/3 [|fs] (68)"},
        // a count larger than what follows
        {7002, call(505, words({4, 1, 2})), all, " rx data pt call id-to-name ids: 1 2 [|pt] (44)"},
    };
    for (const auto &r : rows) {
        std::string text = show(to_service(r.payload, r.port), "-n", r.caplen);
        if (r.text != nullptr)
            EXPECT_EQ(text, r.text) << r.payload.size() << "/" << r.caplen;
        else
            EXPECT_EQ(text.find("[|"), std::string::npos) << text;
    }
}

TEST_F(Rx, RepliesDecodedByTheirCall)
{
    // An entry with room for 8 servers: the name, the number in use, 8 addresses, 8 partitions, 8
    // words that are not printed, and the three volume ids. Two addresses and 24 zero bytes fill
    // the 8 slots. The partitions numbered 5 must not print, as they lie beyond the count of 2.
    // Partition 0 prints as a, and 27, being past z, as a number.
    bytes entry8 = cat({name_units("root.cell", 65), words({2}), from_hex("0a000002 c0000201"), bytes(24),
                        words({0, 27, 5, 5, 5, 5, 5, 5}), bytes(32), words({536870912, 536870913, 536870914})});
    // The same entry with 13 slots, so each array takes 52 bytes, a used slot and 48 bytes of
    // unused ones. Partition 25 is the last with a letter, z.
    bytes entry13 = cat({name_units("v", 65), words({1}), from_hex("0a000002"), bytes(48), words({25}), bytes(48),
                         bytes(52), words({1, 2, 3})});
    // Here a server is a 44 byte UUID, so the 12 unused slots take 44 * 12 bytes. Another 13 words
    // that are not printed lie between them and the partitions. Reading the wrong number of slots
    // would shift the partition and the volume ids that end the entry.
    bytes entry_uuid = cat({name_units("v", 65), words({1}), uuid(), bytes(44 * 12), bytes(52), words({1}),
                            bytes(48), bytes(52), words({1, 2, 3})});
    // One volume of a list: the name in 32 units, the id, and 84 bytes that are stepped over. The
    // list-volumes row has two of them, so a wrong step would garble the second name.
    bytes volume = cat({name_units("home", 32), words({536870915}), bytes(84)});
    // The results have no operation number, so op is what the call before them must have. Ids
    // below zero are groups and print signed. A data reply to vote-beacon means "vote no" even
    // when empty; the other answer comes as an abort, tested below.
    const struct {
        unsigned port;
        unsigned op;
        bytes results;
        std::string text;
    } rows[] = {
        {7000, 137, words({1, 2, 3}), " fs reply create-file new fid 1/2/3"},
        {7000, 151, xdr("root.afs"), " fs reply get-rootvl root volume \"root.afs\""},
        {7000, 153, words({date_value, 0}), std::string(" fs reply get-time ") + date_text},
        {7000, 130, words({1, 2, 3}), " fs reply fetch-data"},
        {7001, 213, uuid(), std::string(" cb reply initcb3") + uuid_text},
        {7002, 504, words({2, 1001, uint32_t(-204)}), " pt reply name-to-id ids: 1001 -204"},
        {7002, 505, cat({words({1}), name_units("system:administrators", 64)}),
         " pt reply id-to-name \"system:administrators\""},
        {7002, 508, words({0}), " pt reply get-cps <none!>"},
        {7002, 510, words({1200, uint32_t(-300)}), " pt reply list-max maxuid 1200 maxgid -300"},
        {7002, 10000, {}, " pt ubik reply vote-beacon vote no"},
        {7003, 20004, words({5, 17}), " vldb ubik reply disk-getversion dbversion 5.17"},
        {7003, 503, entry8,
         " vldb reply get-entry-by-id \"root.cell\" numservers 2 servers 10.0.0.2 192.0.2.1 partitions a 27"
         " rwvol 536870912 rovol 536870913 backup 536870914"},
        {7003, 505, words({536870920}), " vldb reply get-new-volume-id newvol 536870920"},
        {7003, 521, cat({words({1, 2}), entry13}),
         " vldb reply list-entry-n count 1 nextindex 2 \"v\" numservers 1 servers 10.0.0.2 partitions z"
         " rwvol 1 rovol 2 backup 3"},
        {7003, 526, entry_uuid,
         std::string(" vldb reply get-entry-by-id-u \"v\" numservers 1 servers afsuuid") + uuid_text +
             " partitions b rwvol 1 rovol 2 backup 3"},
        {7004, 21, words({1, 2}), " kauth reply authenticate"},
        {7005, 100, words({536870915, 12}), " vol reply create-volume volid 536870915 trans 12"},
        {7005, 107, words({3}), " vol reply get-flags 3"},
        {7005, 113, words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, date_value, date_value, date_value, date_value,
                           date_value, date_value}),
         std::string(" vol reply get-status volid 1 nextuniq 2 type 3 parentid 4 clone 5 backup 6 restore 7"
                     " maxquota 8 minquota 9 owner 10 create ") + date_text + " access " + date_text + " update " +
             date_text + " expire " + date_text + " backup " + date_text + " copy " + date_text},
        {7005, 116, cat({words({2}), volume, volume}),
         " vol reply list-volumes name \"home\" volid 536870915 type, name \"home\" volid 536870915 type"},
        {7005, 121, words({0}), " vol reply list-one-volume <none!>"},
        {7007, 83, xdr("x"), " bos reply get-status"},
    };
    for (const auto &r : rows) {
        bytes response = reply(r.results);
        // The call needs no arguments, because matching the reply takes just its header,
        // addresses, port and operation number. Its own line ends in a marker or has no arguments,
        // but show_reply() drops it.
        EXPECT_EQ(show_reply(call(r.op, {}), response, r.port),
                  " rx data" + r.text + " (" + std::to_string(response.size()) + ")")
            << r.port << " op " << r.op;
    }
}

TEST_F(Rx, AbortsAndErrorCodes)
{
    // An abort answers a call just as a data reply does and finds its operation in the table in
    // the same way. Its body is a single 32-bit code, so the lines end in (32).
    rx_fields abort;
    abort.type = 4;
    abort.seq = 0;
    // The file server's known codes print as text and others as a number after #, while the other
    // services print a signed errcode. For vote-beacon the code is a date: the abort is the "yes"
    // vote, and the date says how long it holds.
    const struct {
        unsigned port;
        unsigned op;
        uint32_t code;
        std::string text;
    } rows[] = {
        {7000, 130, 106, " fs reply fetch-data error volume offline"},
        {7000, 130, uint32_t(-100), " fs reply fetch-data error restarting fileserver"},
        {7000, 130, 5, " fs reply fetch-data error #5"},
        {7002, 10000, date_value, std::string(" pt ubik reply vote-beacon vote yes until ") + date_text},
        {7003, 20001, uint32_t(-1), " vldb ubik reply disk-commit errcode -1"},
        {7004, 8, 180490, " kauth reply get-entry errcode 180490"},
        {7005, 104, 22, " vol reply end-trans errcode 22"},
        {7001, 206, 1, " cb reply probe errcode 1"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show_reply(call(r.op, {}), reply(words({r.code}), abort), r.port), " rx abort" + r.text + " (32)")
            << r.port << " op " << r.op;
    // An abort with client-init set is not a reply.
    abort.flags = 1;
    // Built with rx() because reply() would clear the flag again. The call is in the table, so it
    // is the flag that keeps the abort from being decoded.
    EXPECT_EQ(show_reply(call(130, {}), rx(abort, words({106}))), " rx abort (32)");
    // The code itself not captured.
    abort.flags = 0;
    // 30 bytes leave 2 of the code's 4. The file server's line stops after the operation's name,
    // while kauth has already printed its errcode label when the value turns out to be missing.
    EXPECT_EQ(show_reply(call(130, {}), reply(words({106}), abort), 7000, "-n", 30), " rx abort fs reply fetch-data [|fs] (32)");
    EXPECT_EQ(show_reply(call(8, {}), reply(words({106}), abort), 7004, "-n", 30),
              " rx abort kauth reply get-entry errcode [|kauth] (32)");
}

TEST_F(Rx, ReplyLengthThresholds)
{
    // A reply of the header alone: the database servers pt and vldb still
    // print their heading, the others nothing.
    const struct {
        unsigned port;
        unsigned op;
        const char *text;
    } rows[] = {
        {7000, 153, " rx data (28)"},
        {7002, 510, " rx data pt reply list-max maxuid [|pt] (28)"},
        {7003, 505, " rx data vldb reply get-new-volume-id newvol [|vldb] (28)"},
        {7004, 21, " rx data (28)"},
        {7005, 107, " rx data (28)"},
        {7007, 83, " rx data (28)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show_reply(call(r.op, {}), reply({}), r.port), r.text) << r.port;
}

TEST_F(Rx, CallTableMatching)
{
    // A reply whose call was never seen prints the header only.
    EXPECT_EQ(show(from_service(reply(words({1, 2, 3}))), "-n -v"), " rx data seq 1 ser 3 (40)");

    // Each key of the table must match: call number, service id, the
    // addresses reversed and the port.
    rx_fields other_call;
    other_call.call = 8;
    rx_fields other_service;
    other_service.service = 2;
    const bytes create = call(137, {});
    // One answer used unchanged throughout, so the lines below differ through the key alone.
    const bytes answer = reply(words({1, 2, 3}));
    const std::string decoded = " rx data fs reply create-file new fid 1/2/3 (40)";
    // The matching pair comes first and shows that call and answer do decode together. Each miss
    // after it changes one field.
    EXPECT_EQ(show_reply(create, answer), decoded);
    EXPECT_EQ(show_reply(create, reply(words({1, 2, 3}), other_call)), " rx data (40)");
    EXPECT_EQ(show_reply(create, reply(words({1, 2, 3}), other_service)), " rx data (40)");
    reset_rx_state();
    // The four packets share one run and one table. The two replies that do not match come before
    // the right one, which must still decode: a miss may not use up or remove the entry.
    std::vector<test_packet> packets(4);
    packets[0].data = to_service(create);
    // The ports are those of a true reply, but the addresses run from client to server as in the
    // call.
    packets[1].data = frame(answer, 7000, 40000, true);  // from the client's address
    packets[2].data = from_service(answer, 7001);          // from another port
    packets[3].data = from_service(answer);
    std::vector<std::string> texts = print_packets(DLT_EN10MB, packets, "-n");
    EXPECT_EQ(rx_text(texts[1]), " rx data (40)");
    EXPECT_EQ(rx_text(texts[2]), " rx data (40)");
    EXPECT_EQ(rx_text(texts[3]), decoded);

    // A data packet after the first, or the first cut before the operation
    // number, is not remembered.
    reset_rx_state();
    rx_fields second;
    second.seq = 2;
    // Replaces the packets as a whole, so no capture length or data is left over from the run
    // above.
    packets.assign(3, {});
    packets[0].data = to_service(call(137, {}, second));
    packets[1].data = to_service(call(137, {}));
    // 31 bytes hold the header and 3 of the operation number's 4 bytes. Neither this packet nor
    // the one with sequence number 2 may enter the table, so the reply at the end stays undecoded.
    packets[1].caplen = 42 + 31;
    packets[2].data = from_service(answer);
    texts = print_packets(DLT_EN10MB, packets, "-n");
    EXPECT_EQ(rx_text(texts[1]), " rx data [|fs] (32)");
    EXPECT_EQ(rx_text(texts[2]), " rx data (40)");
}

TEST_F(Rx, CallTableHoldsTheLast64Calls)
{
    // 65 calls with numbers 1..65; the 65th overwrites the first entry.
    // Replies are decoded again when repeated.
    std::vector<test_packet> packets;
    // Call 2 gets operation 153 and the others 132, so the replies show which entry was found and
    // not merely that there was one.
    for (uint32_t n = 1; n <= 65; ++n) {
        rx_fields f;
        f.call = n;
        test_packet tp;
        tp.data = to_service(call(n == 2 ? 153 : 132, {}, f));
        packets.push_back(tp);
    }
    // Call 1 must be gone, call 2 is the oldest that is left, and call 65 is the one that took the
    // first place. Asking for call 2 twice shows that a match leaves the entry in the table.
    for (uint32_t n : {1u, 2u, 2u, 65u}) {
        rx_fields f;
        f.call = n;
        test_packet tp;
        tp.data = from_service(reply(from_hex("00"), f)); // 29 bytes: long enough for a file server reply
        packets.push_back(tp);
    }
    reset_rx_state();
    std::vector<std::string> texts = print_packets(DLT_EN10MB, packets, "-n");
    // Texts 0 to 64 belong to the calls, so the replies start at 65. The get-time replies end in a
    // marker because a single byte of results cannot hold the date; fetch-status reads no results
    // and prints none.
    EXPECT_EQ(rx_text(texts[65]), " rx data (29)");
    EXPECT_EQ(rx_text(texts[66]), " rx data fs reply get-time [|fs] (29)");
    EXPECT_EQ(rx_text(texts[67]), " rx data fs reply get-time [|fs] (29)");
    EXPECT_EQ(rx_text(texts[68]), " rx data fs reply fetch-status (29)");
}

TEST_F(Rx, Ipv6CallsMatchByFullAddresses)
{
    const bytes a = from_hex("2001 0db8 0000 0000 0000 0000 0000 0001");
    const bytes b = from_hex("2001 0db8 0000 0000 0000 0000 0000 0002");
    // The three addresses agree in their first 15 bytes. A table that kept or compared only part
    // of an address would take the second packet, from another server, for the reply.
    const bytes c = from_hex("2001 0db8 0000 0000 0000 0000 0000 0003");
    // The IPv6 counterpart of frame(), with the addresses passed in. The length given to ipv6() is
    // the UDP segment, header included.
    auto v6 = [](const bytes &src, const bytes &dst, unsigned sport, unsigned dport, const bytes &payload) {
        bytes seg = udp(sport, dport, payload);
        bytes f = ether(0x86dd);
        put_bytes(f, ipv6(17, src, dst, unsigned(seg.size())));
        put_bytes(f, seg);
        return f;
    };
    std::vector<test_packet> packets(3);
    packets[0].data = v6(a, b, 40000, 7000, call(137, {}));
    packets[1].data = v6(c, a, 7000, 40000, reply(words({1, 2, 3}))); // another server
    packets[2].data = v6(b, a, 7000, 40000, reply(words({1, 2, 3})));
    reset_rx_state();
    std::vector<std::string> texts = print_packets(DLT_EN10MB, packets, "-n");
    EXPECT_EQ(rx_text(texts[0]), " rx data fs call create-file [|fs] (32)");
    EXPECT_EQ(rx_text(texts[1]), " rx data (40)");
    EXPECT_EQ(rx_text(texts[2]), " rx data fs reply create-file new fid 1/2/3 (40)");
}

TEST_F(Rx, AccessLists)
{
    // A length word and the text, without the padding that xdr() adds. The sizes expected below
    // depend on that: the store-acl call has 28 + 4 + 12 + 4 + 10 = 58 bytes.
    auto acl = [](const std::string &text) {
        bytes b = words({uint32_t(text.size())});
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    // The first line of a list has two counts, the entries that grant rights, printed with +, and
    // those that deny them, printed with -. Each entry is a name and a sum of rights: 1 is r, 2 w,
    // 4 i, 8 l and 16 d, so 9 prints as rl. The letters come in a fixed order, rlidwka, not in
    // that of the bits. In the last row the literal is split after \x01 because the c and e that
    // follow are hex digits and would be read as part of the escape.
    const struct {
        std::string text;
        const char *printed;
    } rows[] = {
        {"2 1\nsystem:administrators 127\nsystem:anyuser 9\nbob 2\n",
         " +{system:administrators rlidwka} +{system:anyuser rl} -{bob w}"},
        {"0 0\n", ""},
        {"garbage", ""},
        // the entries parsed before the first that does not parse
        {"2 0\nalice 1\nbroken\n", " +{alice r}"},
        {"1 0\nal\x01" "ce 16\n", " +{al^Ace d}"},
    };
    for (const auto &r : rows) {
        bytes payload = reply(acl(r.text));
        EXPECT_EQ(show_reply(call(131, words({1, 2, 3})), payload),
                  std::string(" rx data fs reply fetch-acl") + r.printed + " (" + std::to_string(payload.size()) + ")")
            << r.text;
    }
    // The store-acl call, and an access list longer than captured.
    bytes store = call(134, cat({words({1, 2, 3}), acl("1 0\nbob 4\n")}));
    EXPECT_EQ(show(to_service(store)), " rx data fs call store-acl fid 1/2/3 +{bob i} (58)");
    // One byte less than the payload. The list is not parsed in part: the marker takes the place
    // of the entry that printed in the line above.
    EXPECT_EQ(show(to_service(store), "-n", 57), " rx data fs call store-acl fid 1/2/3 [|fs] (58)");
    // Only the first 1024 bytes of a longer list are parsed: the second
    // entry's rights lie past them.
    std::string long_acl = "2 0\nalice 1\n" + std::string(1012, 'x') + " 2\n";
    bytes payload = reply(acl(long_acl));
    EXPECT_EQ(show_reply(call(131, {}), payload),
              " rx data fs reply fetch-acl +{alice r} (" + std::to_string(payload.size()) + ")");
}

TEST_F(Rx, Acknowledgements)
{
    // Builds an acknowledgement: 18 bytes of fixed fields, one byte for each packet from first
    // onward, 3 bytes of filler and the optional trailer. With the 28 byte header and the 7
    // entries of runs that makes 56 bytes, and 72 with the trailer of four words. The serial of 77
    // differs from the header's 3, so the two cannot be confused in the output.
    auto ack = [](uint32_t first, unsigned reason, const bytes &acks, const bytes &trailer) {
        rx_fields f;
        f.type = 2;
        f.flags = 0;
        f.seq = 0;
        bytes body = from_hex("0010 0005");
        put32(body, first);
        put32(body, 0); // previous packet
        put32(body, 77); // serial
        put8(body, reason);
        // The count is taken from the list, so the fixed part and the entries agree in every row.
        put8(body, unsigned(acks.size()));
        put_bytes(body, acks);
        put_bytes(body, from_hex("000000"));
        put_bytes(body, trailer);
        return rx(f, body);
    };
    const bytes trailer = words({1444, 1444, 32, 4});
    // Seven packets counted from first: with 10 they are 10 to 16. A 1 acknowledges and a 0 does
    // not, so 10-12 and 14 are acked, 13 and 15-16 nacked. Neighbours with the same value are
    // joined into a range, and a single one prints alone.
    const bytes runs = from_hex("01 01 01 00 01 00 00");
    // In the duplicate packet row the third entry is 2, neither value, so packet 6 appears in no
    // list. The last row captures 28 + 18 + 6 bytes, one entry short of the seven, and no run
    // prints. In the row cut at 56 + 9 two trailer words are whole and one byte of the third is
    // there, so ifmtu and maxmtu print and the line ends without a marker. bufspace and maxskew
    // need -vvv.
    const struct {
        bytes payload;
        const char *options;
        unsigned caplen;
        const char *text;
    } rows[] = {
        {ack(10, 1, runs, {}), "-n", all, " rx ack first 10 serial 77 reason ack requested acked 10-12,14 nacked 13,15-16 (56)"},
        {ack(1, 6, from_hex("01"), {}), "-n", all, " rx ack first 1 serial 77 reason ping acked 1 (50)"},
        {ack(4, 2, from_hex("00 01 02 01"), {}), "-n", all,
         " rx ack first 4 serial 77 reason duplicate packet acked 5,7 nacked 4 (53)"},
        {ack(4, 42, {}, {}), "-n", all, " rx ack first 4 serial 77 reason #42 (49)"},
        {ack(10, 8, runs, trailer), "-n -vvv", all,
         " rx ack cid 1234abcd call# 7 seq 0 ser 3 secindex 2 serviceid 1 bufspace 16 maxskew 5 first 10 serial 77 reason delay"
         " acked 10-12,14 nacked 13,15-16 ifmtu 1444 maxmtu 1444 rwind 32 maxpackets 4 (72)"},
        // the trailer stops silently at its first field not captured
        {ack(10, 8, runs, trailer), "-n -vv", 56 + 9,
         " rx ack cid 1234abcd call# 7 seq 0 ser 3 first 10 serial 77 reason delay"
         " acked 10-12,14 nacked 13,15-16 ifmtu 1444 maxmtu 1444 (72)"},
        {ack(10, 8, runs, {}), "-n", 48, " rx ack [|ack] (56)"},
        {ack(10, 8, runs, {}), "-n", 52, " rx ack first 10 serial 77 reason delay [|ack] (56)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(from_service(r.payload), r.options, r.caplen), r.text) << r.options << " " << r.caplen;
}

// Every packet of the tests above and a few more, cut at every captured
// length: the checked build aborts on any read past the capture.
TEST_F(Rx, TruncationSweep)
{
    const bytes fid = words({1, 2, 3});
    const bytes store = words({0x41f, date_value, 1, 2, 3, 4});
    // Each exchange has its own call number, so that its reply finds its
    // own call.
    std::vector<bytes> frames;
    uint32_t call_number = 100;
    // Appends a call and, right behind it, its reply, both with a fresh call number. This puts
    // calls at even and replies at odd places in frames, which the last loop relies on.
    auto add = [&](unsigned port, unsigned op, const bytes &args, const bytes &results) {
        rx_fields f;
        f.call = call_number++;
        frames.push_back(to_service(call(op, args, f), port));
        // (a reply of the header alone is too short for most services)
        frames.push_back(from_service(reply(results.empty() ? words({0}) : results, f), port));
    };
    add(7000, 133, cat({fid, store, words({1, 2, 3})}), {});
    add(7000, 65538, cat({fid, store, words({0, 1, 0, 2, 0, 3})}), {});
    add(7000, 134, cat({fid, words({10}), from_hex("31203020 61203120 0a00")}), {});
    add(7000, 131, fid, cat({words({12}), from_hex("3120310a 61203120 62203220")}));
    add(7000, 138, cat({fid, xdr("a"), fid, xdr("bb")}), words({1, 2, 3}));
    add(7000, 155, words({2, 1, 2, 3, 4, 5, 6}), {});
    add(7000, 137, cat({fid, xdr("f"), store}), fid);
    add(7000, 151, {}, xdr("root.afs"));
    add(7001, 204, words({1, 1, 2, 3, 1, 1, date_value, 0}), {});
    // Exchanges for the other services. They are chosen for arguments and results with counted
    // lists, strings and fixed arrays, where a cut can fall inside an element.
    const struct {
        unsigned port;
        unsigned op;
        bytes args;
        bytes results;
    } more[] = {
        {7001, 214, uuid(), {}},
        {7001, 213, {}, uuid()},
        {7002, 504, cat({words({1}), name_units("a", 64)}), words({2, 1, 2})},
        {7002, 505, words({2, 1, 2}), cat({words({1}), name_units("a", 64)})},
        {7002, 513, cat({words({1}), xdr("x"), words({2, 3})}), words({1, 2})},
        {7002, 10000, words({0, date_value, 1, 2, 3, 4}), {}},
        {7002, 20006, words({1, 2, 3, 4}), {}},
        {7003, 506, cat({words({1, 0}), name_units("v", 65)}), {}},
        {7003, 510, words({3}), cat({words({1, 2}), name_units("v", 65), words({1}), bytes(32), words({1}),
                                     bytes(28), bytes(32), words({1, 2, 3})})},
        {7003, 527, xdr("v"), cat({name_units("v", 65), words({1}), uuid(), bytes(44 * 12 + 52), words({1}),
                                   bytes(48 + 52), words({1, 2, 3})})},
        {7003, 20004, {}, words({1, 2})},
        {7004, 3, cat({words({1}), xdr("c"), words({3}), from_hex("01020300"), xdr("p"), xdr("i")}), {}},
        {7005, 117, cat({words({1}), xdr("n"), words({1, 2, 3, 4})}), {}},
        {7005, 128, words({1, date_value, 1, 1, 2, 3}), {}},
        {7005, 113, words({1}), words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6})},
        {7005, 116, words({1, 2}), cat({words({2}), name_units("v", 32), words({1}), bytes(84), name_units("w", 32),
                                        words({2}), bytes(84)})},
        {7007, 82, cat({xdr("b"), words({1})}), {}},
    };
    for (const auto &m : more)
        add(m.port, m.op, m.args, m.results);
    // Aborts answering a file server call and a ubik beacon.
    rx_fields abort;
    abort.type = 4;
    abort.flags = 0;
    // One call and its abort for each port, again in the order call, answer. The call is a copy of
    // the abort's header turned into a data packet from the client; it keeps the call number, by
    // which the abort finds it. Port 7002 uses the beacon, whose abort code is read as a date.
    for (unsigned port : {7000u, 7002u}) {
        abort.call = call_number++;
        rx_fields f = abort;
        f.type = 1;
        f.flags = 1;
        frames.push_back(to_service(call(port == 7000 ? 130 : 10000, words({1, 2, 3, 4, 5, 6}), f), port));
        frames.push_back(from_service(rx(abort, words({106})), port));
    }
    // An acknowledgement with its trailer.
    rx_fields ack;
    ack.type = 2;
    ack.flags = 0;
    // Added last because it has no partner. The exchanges before it come in pairs, so it lands on
    // an even place and no reply is expected of it.
    frames.push_back(to_service(rx(ack, from_hex("0010 0005 0000000a 00000000 0000004d 01 04 01000100 000000"
                                                 "000005a4 000005a4 00000020 00000004"))));
    // The call of each exchange comes first, so that its cut replies are
    // decoded.
    std::vector<test_packet> cuts;
    for (const bytes &f : frames)
        for (unsigned cut = 0; cut <= f.size(); ++cut) {
            test_packet tp;
            tp.data = f;
            tp.caplen = cut;
            cuts.push_back(tp);
        }
    // The texts are not looked at. The two option sets reach the short output as well as the
    // fields that need -vvv, such as the trailer of an acknowledgement.
    for (const char *options : {"-n", "-vvv -n"})
        print_packets(DLT_EN10MB, cuts, options);
    // Every whole packet prints without a truncation marker, and every
    // reply is decoded.
    for (size_t i = 0; i < frames.size(); ++i) {
        // show() keeps the call table between frames, so the call printed at an even place is
        // there for the reply that follows it.
        std::string text = show(frames[i]);
        EXPECT_EQ(text.find("[|"), std::string::npos) << text;
        // Odd places hold the replies and aborts. Both print the word reply once their call is
        // found, so its absence means that the match failed.
        if (i % 2 == 1) {
            EXPECT_NE(text.find(" reply "), std::string::npos) << text;
        }
    }
}
