#!/usr/bin/env python3
"""A hostile host for the tests: forges reader replies from made-up sources.

forge_replies.py --to ADDRESS --network A.B.C.D/N --count N [--first K] [--every S]

Every S seconds (default 0.5) until killed, sends COUNT FirmwareResponse
datagrams to ADDRESS port 30719 (as answers to a search), each from
another address of NETWORK (hosts FIRST, FIRST+1, ...; addresses that nobody
holds, so the tool's replies to them wait for address resolution) with a MAC
of its own. The source addresses are forged with a raw socket: run it as root
of a private network namespace, never on a real network.
"""
import argparse
import ipaddress
import socket
import struct
import sys
import time


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def packet(source, destination, payload):
    udp_length = 8 + len(payload)
    pseudo = source + destination + struct.pack("!BBH", 0, socket.IPPROTO_UDP, udp_length)
    udp = struct.pack("!HHHH", 30718, 30719, udp_length, 0) + payload
    udp = udp[:6] + struct.pack("!H", checksum(pseudo + udp) or 0xFFFF) + udp[8:]
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + udp_length, 0, 0x4000, 64,
                         socket.IPPROTO_UDP, 0, source, destination)
    header = header[:10] + struct.pack("!H", checksum(header)) + header[12:]
    return header + udp


def firmware(n):
    reply = bytearray(30)
    reply[3] = 0xF7
    reply[7] = 5
    reply[8:10] = b"FX"
    reply[24:30] = bytes([0x02, 0xFF, (n >> 24) & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF])
    return bytes(reply)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--to", required=True)
    parser.add_argument("--network", required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--first", type=int, default=1000)
    parser.add_argument("--every", type=float, default=0.5)
    args = parser.parse_args()
    network = ipaddress.ip_network(args.network)
    destination = socket.inet_aton(args.to)
    hosts = [socket.inet_aton(str(network.network_address + args.first + i))
             for i in range(args.count)]
    packets = [packet(hosts[i], destination, firmware(i)) for i in range(args.count)]

    raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
    raw.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 << 20)
    while True:
        for p in packets:
            while True:
                try:
                    raw.sendto(p, (args.to, 0))
                    break
                except BlockingIOError:
                    continue
                except OSError as error:  # ENOBUFS under a burst: try again
                    if error.errno != 105:
                        raise
        time.sleep(args.every)


if __name__ == "__main__":
    sys.exit(main())
