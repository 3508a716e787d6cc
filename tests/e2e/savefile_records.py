#!/usr/bin/python3 -I
"""Capture files for the save-file tests, read and written without any packet
library so the checks do not depend on the program under test.

  generate OUT COUNT          COUNT Ethernet/IPv4/UDP frames of varied sizes,
                              each carrying its own index
  count FILE                  number of packets in FILE
  records FILE...             one line per packet record (hex), files in order
  stream PATH SECONDS         reads PATH (a pipe) for SECONDS and prints the
                              number of whole packet records that arrived
  split INPUT LIMIT BASE [FILES DIGITS]
      Checks that the files named from BASE hold exactly the packets of INPUT
      as written by size rotation at LIMIT bytes: a file is left at the first
      packet that finds it over LIMIT bytes (its own header included); with
      FILES the numbers wrap at FILES and later files overwrite earlier ones.
"""
import os
import struct
import sys

FILE_HEADER = 24
RECORD_HEADER = 16


def read_records(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < FILE_HEADER:
        raise SystemExit(f"{path}: {len(data)} bytes, no file header")
    magic = data[:4]
    if magic in (b"\xd4\xc3\xb2\xa1", b"\x4d\x3c\xb2\xa1"):
        order = "<"
    elif magic in (b"\xa1\xb2\xc3\xd4", b"\xa1\xb2\x3c\x4d"):
        order = ">"
    else:
        raise SystemExit(f"{path}: not a capture file")
    records, at = [], FILE_HEADER
    while at < len(data):
        if at + RECORD_HEADER > len(data):
            raise SystemExit(f"{path}: cut record header at {at}")
        caplen = struct.unpack(order + "I", data[at + 8:at + 12])[0]
        end = at + RECORD_HEADER + caplen
        if end > len(data):
            raise SystemExit(f"{path}: cut record at {at}")
        records.append(data[at:end])
        at = end
    return records


def generate(out, count):
    def frame(i):
        size = 300 + (i * 389) % 1215          # 300 .. 1514 bytes
        payload = struct.pack(">I", i) * ((size - 42) // 4 + 1)
        payload = payload[:size - 42]
        udp = struct.pack(">HHHH", 40000, 9, 8 + len(payload), 0) + payload
        ip = struct.pack(">BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), i & 0xffff, 0, 64, 17, 0,
                         bytes([192, 0, 2, 1]), bytes([192, 0, 2, 2])) + udp
        return b"\x02\x00\x00\x00\x00\x02\x02\x00\x00\x00\x00\x01\x08\x00" + ip

    with open(out, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xa1b2c3d4, 2, 4, 0, 0, 65535, 1))
        for i in range(count):
            data = frame(i)
            f.write(struct.pack("<IIII", 1700000000 + i // 1000, (i % 1000) * 1000, len(data), len(data)))
            f.write(data)


def expected_split(records, limit):
    chunks, size = [[]], FILE_HEADER
    for r in records:
        if size > limit:
            chunks.append([])
            size = FILE_HEADER
        chunks[-1].append(r)
        size += len(r)
    return chunks


def split(input_path, limit, base, files=0, digits=0):
    chunks = expected_split(read_records(input_path), limit)
    want = {}
    for k, chunk in enumerate(chunks):
        number = k % files if files else k
        name = base if number == 0 and digits == 0 else base + str(number).zfill(digits)
        want[name] = chunk                     # a later file overwrites
    folder = os.path.dirname(base) or "."
    prefix = os.path.basename(base)
    have = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.startswith(prefix))
    problems = []
    if sorted(want) != have:
        problems.append(f"files {have}, expected {sorted(want)}")
    for name, chunk in want.items():
        if os.path.exists(name):
            got = read_records(name)
            if got != chunk:
                problems.append(f"{name}: {len(got)} packets, expected {len(chunk)}"
                                f" (differs from packet {next((i for i, (a, b) in enumerate(zip(got, chunk)) if a != b), min(len(got), len(chunk)))})")
    for p in problems:
        print(p)
    print(f"{len(chunks)} files expected, {len(want)} names, {sum(map(len, chunks))} packets")
    return 1 if problems else 0


def stream(path, seconds):
    import select
    import time
    fd = os.open(path, os.O_RDONLY)          # waits for the writer
    deadline = time.monotonic() + seconds
    data = b""
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 65536)
            if not chunk:
                break
            data += chunk
    os.close(fd)
    order = ">" if data[:2] == b"\xa1\xb2" else "<"
    count, at = 0, FILE_HEADER
    while len(data) >= at + RECORD_HEADER:
        end = at + RECORD_HEADER + struct.unpack(order + "I", data[at + 8:at + 12])[0]
        if end > len(data):
            break
        count, at = count + 1, end
    print(count)


def main(argv):
    cmd = argv[1]
    if cmd == "generate":
        generate(argv[2], int(argv[3]))
    elif cmd == "count":
        print(len(read_records(argv[2])))
    elif cmd == "records":
        for path in argv[2:]:
            for r in read_records(path):
                print(r.hex())
    elif cmd == "stream":
        stream(argv[2], float(argv[3]))
    elif cmd == "split":
        extra = [int(a) for a in argv[5:7]]
        return split(argv[2], int(argv[3]), argv[4], *extra)
    else:
        raise SystemExit(f"unknown command {cmd}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
