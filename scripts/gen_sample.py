#!/usr/bin/python3 -I
"""Writes samples/sample.pcap: a small, deterministic mix of everyday traffic
(ARP, ICMP echo, a TCP connection with data, DNS over UDP, IPv6 echo, a
VLAN-tagged frame)."""
import sys
from scapy.all import (ARP, DNS, DNSQR, DNSRR, Dot1Q, Ether, ICMP, ICMPv6EchoReply,
                       ICMPv6EchoRequest, IP, IPv6, Raw, TCP, UDP, wrpcap)

A_MAC, B_MAC = "02:00:00:00:00:0a", "02:00:00:00:00:0b"
A, B = "192.0.2.10", "192.0.2.20"
A6, B6 = "2001:db8::10", "2001:db8::20"


def frames():
    e_ab = Ether(src=A_MAC, dst=B_MAC)
    e_ba = Ether(src=B_MAC, dst=A_MAC)
    yield Ether(src=A_MAC, dst="ff:ff:ff:ff:ff:ff") / ARP(op=1, hwsrc=A_MAC, psrc=A, pdst=B)
    yield e_ba / ARP(op=2, hwsrc=B_MAC, psrc=B, hwdst=A_MAC, pdst=A)
    yield e_ab / IP(src=A, dst=B, id=1) / ICMP(type=8, id=7, seq=1) / Raw(b"ping" * 8)
    yield e_ba / IP(src=B, dst=A, id=2) / ICMP(type=0, id=7, seq=1) / Raw(b"ping" * 8)
    opts = [("MSS", 1460), ("SAckOK", b""), ("Timestamp", (1000, 0)), ("NOP", None), ("WScale", 7)]
    yield e_ab / IP(src=A, dst=B, id=3) / TCP(sport=40000, dport=80, flags="S", seq=1000, window=64240, options=opts)
    yield e_ba / IP(src=B, dst=A, id=4) / TCP(sport=80, dport=40000, flags="SA", seq=5000, ack=1001,
                                             window=65160, options=opts)
    yield e_ab / IP(src=A, dst=B, id=5) / TCP(sport=40000, dport=80, flags="A", seq=1001, ack=5001, window=502)
    req = b"GET / HTTP/1.1\r\nHost: example\r\n\r\n"
    yield e_ab / IP(src=A, dst=B, id=6) / TCP(sport=40000, dport=80, flags="PA", seq=1001, ack=5001,
                                             window=502) / Raw(req)
    resp = b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"
    yield e_ba / IP(src=B, dst=A, id=7) / TCP(sport=80, dport=40000, flags="PA", seq=5001,
                                             ack=1001 + len(req), window=509) / Raw(resp)
    yield e_ab / IP(src=A, dst=B, id=8) / TCP(sport=40000, dport=80, flags="FA", seq=1001 + len(req),
                                             ack=5001 + len(resp), window=502)
    yield e_ab / IP(src=A, dst=B, id=9) / UDP(sport=53000, dport=53) / DNS(id=0x1234, rd=1,
                                                                        qd=DNSQR(qname="example.com"))
    yield e_ba / IP(src=B, dst=A, id=10) / UDP(sport=53, dport=53000) / DNS(
        id=0x1234, qr=1, rd=1, ra=1, qd=DNSQR(qname="example.com"),
        an=DNSRR(rrname="example.com", ttl=300, rdata="192.0.2.80"))
    yield e_ab / IPv6(src=A6, dst=B6) / ICMPv6EchoRequest(id=9, seq=1, data=b"six")
    yield e_ba / IPv6(src=B6, dst=A6) / ICMPv6EchoReply(id=9, seq=1, data=b"six")
    yield Ether(src=A_MAC, dst=B_MAC) / Dot1Q(vlan=100, prio=1) / IP(src=A, dst=B, id=11) / UDP(
        sport=40001, dport=9999) / Raw(b"tagged")


def main(path):
    packets = []
    t = 1700000000.0
    for i, f in enumerate(frames()):
        f.time = t + i * 0.012345
        packets.append(f)
    wrpcap(path, packets)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "samples/sample.pcap")
