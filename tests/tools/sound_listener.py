#!/usr/bin/env python3
"""Stand-ins for a sound server, for the tests of how Wine is set up: each
takes every connection and either answers it (with a few bytes, as a server
answers a client's first request) or never says a word (as a server that
hangs, or a stale forwarded socket, does).

Usage: sound_listener.py <ready file> <kind>:<where>...
  kind  answer or silent
  where unix:PATH, tcp:PORT for a loopback port, or tcp for one of the
        system's choosing
Once all listen, the ready file holds their addresses as PulseAudio names
them (unix:PATH, tcp:127.0.0.1:PORT), one a line in the order given; they
serve until the program is ended.
"""
import os
import socket
import sys
import threading

# A frame of the protocol's control channel with an empty reply in it.
REPLY = (4).to_bytes(4, "big") + (0xFFFFFFFF).to_bytes(4, "big") + bytes(12) + b"L\0\0\0\x02"


def listen(kind, where):
    """Starts a listener; its server socket, its address and the list of
    the connections it took."""
    if where.startswith("unix:"):
        server = socket.socket(socket.AF_UNIX)
        server.bind(where[len("unix:"):])
        address = where
    else:
        server = socket.socket()
        server.bind(("127.0.0.1", int(where[len("tcp:"):] or 0)))
        address = f"tcp:127.0.0.1:{server.getsockname()[1]}"
    server.listen(16)
    held = []

    def serve():
        while True:
            try:
                conn = server.accept()[0]
            except OSError:
                return  # closed
            held.append(conn)  # kept open, answered or not
            if kind == "answer":
                conn.sendall(REPLY)

    threading.Thread(target=serve, daemon=True).start()
    return server, address, held


def main():
    ready = sys.argv[1]
    addresses = [listen(*spec.split(":", 1))[1] for spec in sys.argv[2:]]
    with open(ready + ".new", "w") as f:
        f.write("".join(a + "\n" for a in addresses))
    os.rename(ready + ".new", ready)
    threading.Event().wait()


if __name__ == "__main__":
    main()
