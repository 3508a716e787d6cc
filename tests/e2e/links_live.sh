#!/usr/bin/env bash
# Link types end to end through the real binary:
# - a live capture on the "any" device (Linux cooked headers) in one of two
#   network namespaces joined by a veth pair, during a ping across it: the
#   ARP request arrives as a broadcast, the echo request as incoming, the
#   reply leaves as outgoing, each with the sender's MAC address;
# - a live capture of lo inside a namespace during a ping of 127.0.0.1;
# - capture files of the raw IP types (file link types 12 and 101, which
#   libpcap reads as RAW, and 228/229), BSD null and OpenBSD loopback, Linux
#   cooked, IP over IEEE 1394 and the Symantec firewall header, written here
#   byte by byte and printed with and without -e.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ping >/dev/null || { echo "needs ip and ping"; exit 77; }
command -v python3 >/dev/null || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init pslk$$

out=$work/out.txt
fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$out" 2>/dev/null
    echo "--- stderr:"
    cat "$work/capture.err" 2>/dev/null
    exit 1
}

# Starts "$@" in the background with its output in $out and waits for the
# listening banner.
start_capture() {
    : >"$out"
    "$@" >"$out" 2>"$work/capture.err" &
    capture_pid=$!
    wait_for_banner || fail "no listening banner"
}

stop_capture() {
    sleep 0.5
    kill -INT "$capture_pid"
    wait "$capture_pid" || fail "the capture exited with status $?"
    capture_pid=""
}

has_line() { grep -q -E -- "$1" "$out"; }

a4=192.0.2.1
b4=192.0.2.2

netns_pair
ip -n "$ns_a" link set va address 02:00:00:00:00:0a
ip -n "$ns_b" link set vb address 02:00:00:00:00:0b
netns_addr $a4 $b4
netns_up

# --- The any device: Linux cooked captures.
start_capture ip netns exec "$ns_b" "$PACSIFT" -i any -l -n -t -e --immediate-mode "icmp or arp"
grep -q "link-type LINUX_SLL (Linux cooked v1)" "$work/capture.err" || fail "the any device is not a cooked capture"
ip netns exec "$ns_a" ping -c 1 -W 2 $b4 >/dev/null 2>&1 || fail "ping got no answer"
stop_capture
sll='ethertype IPv4 \(0x0800\), length 100: '
has_line "^  B 02:00:00:00:00:0a ethertype ARP \(0x0806\), length 44: Request who-has $b4 tell $a4, length 28$" ||
    fail "broadcast ARP request"
has_line "^ In 02:00:00:00:00:0a ${sll}$a4 > $b4: ICMP echo request, id [0-9]+, seq 1, length 64$" ||
    fail "incoming echo request"
has_line "^Out 02:00:00:00:00:0b ${sll}$b4 > $a4: ICMP echo reply, id [0-9]+, seq 1, length 64$" ||
    fail "outgoing echo reply"

# Without -e only the IP text shows.
start_capture ip netns exec "$ns_b" "$PACSIFT" -i any -l -n -t --immediate-mode icmp
ip netns exec "$ns_a" ping -c 1 -W 2 $b4 >/dev/null 2>&1 || fail "second ping got no answer"
stop_capture
has_line "^IP $a4 > $b4: ICMP echo request, id [0-9]+, seq 1, length 64$" || fail "echo request without -e"
has_line "^IP $b4 > $a4: ICMP echo reply, id [0-9]+, seq 1, length 64$" || fail "echo reply without -e"
! has_line "ethertype|In |Out " || fail "link header printed without -e"

# --- lo inside a namespace.
start_capture ip netns exec "$ns_a" "$PACSIFT" -i lo -l -n -t -e --immediate-mode icmp
ip netns exec "$ns_a" ping -c 1 -W 2 127.0.0.1 >/dev/null 2>&1 || fail "loopback ping got no answer"
stop_capture
lo='00:00:00:00:00:00 > 00:00:00:00:00:00, ethertype IPv4 \(0x0800\), length 98: '
has_line "^${lo}127\.0\.0\.1 > 127\.0\.0\.1: ICMP echo request, id [0-9]+, seq 1, length 64$" ||
    fail "loopback echo request"
has_line "^${lo}127\.0\.0\.1 > 127\.0\.0\.1: ICMP echo reply, id [0-9]+, seq 1, length 64$" ||
    fail "loopback echo reply"

# --- Generated capture files.
(cd "$work" && python3 -I - <<'PY'
import struct

def csum(b):
    if len(b) % 2:
        b += b"\0"
    s = sum(struct.unpack("!%dH" % (len(b) // 2), b))
    while s >> 16:
        s = (s & 0xffff) + (s >> 16)
    return ~s & 0xffff

def ipv4_udp():
    udp = struct.pack("!HHHH", 1000, 2000, 12, 0) + b"abcd"
    hdr = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 1, 0x4000, 64, 17, 0,
                      bytes([10, 0, 0, 1]), bytes([10, 0, 0, 2]))
    hdr = hdr[:10] + struct.pack("!H", csum(hdr)) + hdr[12:]
    pseudo = hdr[12:20] + struct.pack("!BBH", 0, 17, len(udp))
    udp = udp[:6] + struct.pack("!H", csum(pseudo + udp)) + udp[8:]
    return hdr + udp

def ipv6_udp():
    src = bytes.fromhex("20010db8000000000000000000000001")
    dst = bytes.fromhex("20010db8000000000000000000000002")
    udp = struct.pack("!HHHH", 1000, 2000, 12, 0) + b"abcd"
    pseudo = src + dst + struct.pack("!I3xB", len(udp), 17)
    udp = udp[:6] + struct.pack("!H", csum(pseudo + udp)) + udp[8:]
    return struct.pack("!IHBB", 0x60000000, len(udp), 17, 64) + src + dst + udp

def write(name, linktype, frames):
    with open(name, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xa1b2c3d4, 2, 4, 0, 0, 65535, linktype))
        for i, frame in enumerate(frames):
            f.write(struct.pack("<IIII", 1 + i, 0, len(frame), len(frame)))
            f.write(frame)

both = [ipv4_udp(), ipv6_udp()]
write("raw12.pcap", 12, both)
write("raw101.pcap", 101, both)
write("ipv4.pcap", 228, [ipv4_udp()])
write("ipv6.pcap", 229, [ipv6_udp()])
# BSD null: the family in the writer's order, here little- and big-endian.
write("null.pcap", 0, [struct.pack("<I", 2) + ipv4_udp(), struct.pack(">I", 30) + ipv6_udp(),
                       struct.pack("<I", 99) + b"\xde\xad\xbe\xef"])
write("loop.pcap", 108, [struct.pack(">I", 2) + ipv4_udp()])
# A cooked file: outgoing tagged IPv4, an undecoded protocol.
sll = lambda kind, proto: struct.pack("!HHH8sH", kind, 1, 6, bytes.fromhex("0200000000aa0000"), proto)
write("sll.pcap", 113, [sll(4, 0x8100) + struct.pack("!HH", 0x2005, 0x0800) + ipv4_udp(),
                        sll(0, 0x1234) + b"\xde\xad\xbe\xef"])
# IP over IEEE 1394 and the Symantec firewall header.
write("fw.pcap", 138, [bytes(range(16)) + b"\x86\xdd" + ipv6_udp()])
write("symantec.pcap", 99, [bytes(6) + b"\x08\x00" + bytes(36) + ipv4_udp()])
PY
) || fail "generating the capture files"

v4='10.0.0.1.1000 > 10.0.0.2.2000: UDP, length 4'
v6='2001:db8::1.1000 > 2001:db8::2.2000: UDP, length 4'
# Prints a file; compares the text with the expected lines.
expect_file() {
    local file=$1 options=$2 expected=$3
    "$PACSIFT" -r "$work/$file" -t -n $options >"$out" 2>"$work/capture.err" || fail "reading $file failed"
    [ "$(cat "$out")" = "$expected" ] || { echo "expected:"; echo "$expected"; fail "$file printed with '$options'"; }
}
for file in raw12.pcap raw101.pcap; do
    "$PACSIFT" -r "$work/$file" -n >"$out" 2>"$work/capture.err" || fail "reading $file failed"
    grep -q "link-type RAW (Raw IP)" "$work/capture.err" || fail "$file is not read as RAW"
    expect_file "$file" "" "IP $v4
IP6 $v6"
    expect_file "$file" -e "ip: $v4
ip: $v6"
done
expect_file ipv4.pcap "" "IP $v4"
expect_file ipv6.pcap -e "ip: $v6"
expect_file null.pcap "" "IP $v4
IP6 $v6
AF Unknown (99), length 8: 
	0x0000:  dead beef                                ...."
expect_file null.pcap -e "AF IPv4 (2), length 36: $v4
AF IPv6 (30), length 56: $v6
AF Unknown (99), length 8: 
	0x0000:  dead beef                                ...."
expect_file loop.pcap -e "AF IPv4 (2), length 36: $v4"
expect_file sll.pcap "" "ethertype IPv4, IP $v4
 In 02:00:00:00:00:aa ethertype Unknown (0x1234), length 20: 
	0x0000:  dead beef                                ...."
expect_file sll.pcap -e "Out 02:00:00:00:00:aa ethertype 802.1Q (0x8100), length 52: vlan 5, p 1, ethertype IPv4, $v4
 In 02:00:00:00:00:aa ethertype Unknown (0x1234), length 20: 
	0x0000:  dead beef                                ...."
expect_file fw.pcap -e "00:01:02:03:04:05:06:07 > 08:09:0a:0b:0c:0d:0e:0f, ethertype IPv6 (0x86dd), length 70: $v6"
expect_file symantec.pcap "" "IP $v4"
expect_file symantec.pcap "-e -q" "IPv4, length 76: $v4"

echo "links_live: all checks passed"
