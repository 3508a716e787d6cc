#!/usr/bin/python3 -I
"""Writes small deterministic capture files for the end-to-end tests into the
directory given as the only argument:

  icmp10.pcap     Ethernet: 3 ICMP echo request/reply pairs and 4 UDP datagrams
  udp5.pcap       Ethernet: 5 UDP datagrams
  netan3.pcap     netANALYZER link type (240): 3 ICMP echo requests
  user0.pcap      link type 147 (no printer, no name in libpcap): 2 records
  truncated.pcap  icmp10.pcap with its last record cut in the middle
  corrupt.pcap    a file that is not a capture file
  many.pcap       Ethernet: 100000 UDP datagrams
"""
import os
import struct
import sys

DLT_EN10MB = 1
DLT_NETANALYZER = 240
MAC_A = bytes.fromhex("02000000000a")
MAC_B = bytes.fromhex("02000000000b")
IP_A = bytes([192, 0, 2, 1])
IP_B = bytes([192, 0, 2, 2])


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    s = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    while s >> 16:
        s = (s & 0xFFFF) + (s >> 16)
    return ~s & 0xFFFF


def ipv4(proto, src, dst, payload, ident):
    hdr = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(payload), ident, 0x4000, 64, proto, 0, src, dst)
    hdr = hdr[:10] + struct.pack("!H", checksum(hdr)) + hdr[12:]
    return hdr + payload


def icmp_echo(kind, ident, seq, data):
    msg = struct.pack("!BBHHH", kind, 0, 0, ident, seq) + data
    return msg[:2] + struct.pack("!H", checksum(msg)) + msg[4:]


def udp(sport, dport, data):
    # The checksum is left 0 (none), which IPv4 allows.
    return struct.pack("!HHHH", sport, dport, 8 + len(data), 0) + data


def ether(dst, src, payload):
    return dst + src + struct.pack("!H", 0x0800) + payload


def record(sec, usec, frame, caplen=None):
    if caplen is None:
        caplen = len(frame)
    return struct.pack("<IIII", sec, usec, caplen, len(frame)) + frame[:caplen]


def header(dlt, snaplen=262144):
    return struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, snaplen, dlt)


def icmp_frames():
    frames = []
    for i in range(3):
        data = bytes(range(16))
        frames.append(ether(MAC_B, MAC_A, ipv4(1, IP_A, IP_B, icmp_echo(8, 7, i + 1, data), 10 + 2 * i)))
        frames.append(ether(MAC_A, MAC_B, ipv4(1, IP_B, IP_A, icmp_echo(0, 7, i + 1, data), 11 + 2 * i)))
    for i in range(4):
        frames.append(ether(MAC_B, MAC_A, ipv4(17, IP_A, IP_B, udp(40000 + i, 9999, b"data%d" % i), 30 + i)))
    return frames


def udp_frames(n):
    return [ether(MAC_B, MAC_A, ipv4(17, IP_A, IP_B, udp(50000, 7777, b"x" * 18), i & 0xFFFF)) for i in range(n)]


def records(frames, start=1700000000):
    return [record(start + i // 10, (i % 10) * 100000, f) for i, f in enumerate(frames)]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(out):
    os.makedirs(out, exist_ok=True)
    icmp = records(icmp_frames())
    write(os.path.join(out, "icmp10.pcap"), header(DLT_EN10MB) + b"".join(icmp))
    write(os.path.join(out, "udp5.pcap"), header(DLT_EN10MB) + b"".join(records(udp_frames(5), 1700000100)))
    # A netANALYZER frame is a 4-byte status word before the Ethernet frame.
    netan = [b"\x00\x00\x00\x00" + f for f in icmp_frames()[0:6:2]]
    write(os.path.join(out, "netan3.pcap"), header(DLT_NETANALYZER) + b"".join(records(netan, 1700000200)))
    user0 = [record(1700000300, i, bytes(range(i, i + 32))) for i in range(2)]
    write(os.path.join(out, "user0.pcap"), header(147) + b"".join(user0))
    truncated = header(DLT_EN10MB) + b"".join(icmp)
    write(os.path.join(out, "truncated.pcap"), truncated[:-20])
    write(os.path.join(out, "corrupt.pcap"), b"this is not a capture file at all\n" * 4)
    write(os.path.join(out, "many.pcap"), header(DLT_EN10MB) + b"".join(records(udp_frames(100000), 1700001000)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gen_test_captures.py DIRECTORY")
    main(sys.argv[1])
