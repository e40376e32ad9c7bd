#!/usr/bin/env python3
"""A score server for the tests, on loopback ports chosen at run time.

It answers the game's list, submit and delete requests on its service port
and takes orders on a second, control port, so that a test can change what
the service does while the game or a test program talks to it.

Service port: every request line and its User-Agent is recorded in order.
  hiscore_list_v1.asp  the body set for its (mode, diff, time), else "@"
  anything else        "OK"
Behaviours (control /behave?kind=...):
  ok                   answer at once (the start)
  status&code=N        answer status N with an HTML error page
  delay&ms=N           wait N ms, then answer as ok
  silent               accept, read the request, never answer (the
                       connection is dropped only when the behaviour changes
                       or the server stops)
  headers              answer the status line and the headers (with the
                       length of the body) at once, then never a byte of the
                       body (dropped like silent)
  trickle&ms=N[&bytes=K][&from=start]
                       answer the status line and the headers (without a
                       length) at once, then the body one byte every N ms,
                       the body repeated without end, or K bytes in all
                       and the connection closed; with from=start the
                       status line and the headers trickle too (dropped
                       like silent)
  refuse               the service port stops listening: connections are
                       refused; any other behaviour listens again
  redirect             answer status 302 with Location: the very address
                       asked for, so a client that follows it loops
  cut&bytes=K          answer the status line and the headers with the
                       length of the whole body, then only its first K
                       bytes, and close the connection
  nolength[&bytes=K]   answer HTTP/1.0 without a length: the body, or only
                       its first K bytes, then the connection closes
  chunked[&bytes=K]    answer HTTP/1.1 with the body in chunks of 64 bytes
                       and the final empty chunk; with bytes=K only the
                       first K bytes come, in whole chunks (the last one
                       shorter), and the connection closes without the
                       final chunk
  chunkcut&bytes=K     answer HTTP/1.1 with the whole body announced as one
                       chunk, then only its first K bytes, and close the
                       connection
  status&code=204      (and 304) answer the status without a body
Control port (plain GET, answers 200 "ok" unless said):
  /behave?kind=...     as above
  /body?mode=M&diff=D&time=T&text=...[&size=N]   the list body for that
                       request (with size, the text repeated to N bytes)
  /log                 the record: one line per request, "LINE<TAB>AGENT"
  /reset               empties the record and the bodies, behaviour ok

Usage: score_server.py PORTFILE
  Writes "SERVICE CONTROL\n" (the two port numbers) to PORTFILE once both
  listen, and serves until it is killed.
"""
import http.server
import io
import os
import socketserver
import sys
import threading
import time
import urllib.parse

HTML_PAGE = ("<!DOCTYPE html>\n<html><head><title>%d Error</title></head>\n"
             "<body><h1>%d Error</h1><p>The score server could not answer "
             "this request.</p></body></html>\n")


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.log = []
        self.bodies = {}
        self.kind = "ok"
        self.code = 500
        self.delay_ms = 0
        self.bytes = -1
        self.from_start = False
        # Released to drop the connections held by a silent server.
        self.release = threading.Event()

    def reset(self):
        with self.lock:
            self.log = []
            self.bodies = {}
        self.set_behaviour("ok")

    def set_behaviour(self, kind, code=500, delay_ms=0, count=-1, from_start=False):
        with self.lock:
            old = self.release
            self.release = threading.Event()
            self.kind, self.code, self.delay_ms = kind, code, delay_ms
            self.bytes, self.from_start = count, from_start
        old.set()


STATE = State()
# Statuses whose answers carry no body.
NO_BODY = (204, 304)
CHUNK_SIZE = 64


class Quiet(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, code, body, ctype="text/plain", extra=()):
        data = body.encode("latin-1")
        if code in NO_BODY:
            data = b""
        self.send_head(len(data), code, ctype, extra)
        self.wfile.write(data)

    # The status line and the headers (the extra ones as (name, value)
    # pairs); without a length, the body ends when the connection closes.
    def send_head(self, length=None, code=200, ctype="text/plain", extra=()):
        self.send_response(code)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Type", ctype)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()


class Service(Quiet):
    def do_GET(self):
        with STATE.lock:
            STATE.log.append("%s\t%s" % (self.requestline, self.headers.get("User-Agent", "")))
            kind, code, delay = STATE.kind, STATE.code, STATE.delay_ms
            count, from_start = STATE.bytes, STATE.from_start
            release = STATE.release
        self.close_connection = True
        if kind == "silent":
            release.wait(600)
            return
        if kind == "delay":
            time.sleep(delay / 1000.0)
        if kind == "status":
            self.reply(code, HTML_PAGE % (code, code), "text/html")
            return
        if kind == "redirect":
            self.redirect_to_itself()
            return
        body = self.body()
        if kind == "cut":
            data = body.encode("latin-1")
            self.send_head(len(data))
            self.wfile.write(data[:max(count, 0)])
        elif kind == "nolength":
            data = body.encode("latin-1")
            self.send_head()
            self.wfile.write(data if count < 0 else data[:count])
        elif kind in ("chunked", "chunkcut"):
            self.chunked(body.encode("latin-1"), count, kind == "chunkcut")
        elif kind == "headers":
            self.send_head(len(body))
            self.wfile.flush()
            release.wait(600)
        elif kind == "trickle":
            self.trickle(body, delay, count, from_start, release)
        else:
            self.reply(200, body)

    # The body in chunks (all of it in one when whole_chunk), the first count
    # bytes only when count is not negative: then no final chunk follows.
    def chunked(self, data, count, whole_chunk):
        self.protocol_version = "HTTP/1.1"
        self.send_head(None, extra=[("Transfer-Encoding", "chunked")])
        if whole_chunk:
            chunks = [data]
        else:
            sent = data if count < 0 else data[:count]
            chunks = [sent[i:i + CHUNK_SIZE] for i in range(0, len(sent), CHUNK_SIZE)]
        out = b""
        for chunk in chunks:
            out += b"%x\r\n" % len(chunk) + chunk + b"\r\n"
        if whole_chunk and count >= 0:
            out = out[:out.index(b"\r\n") + 2 + count]
        elif count < 0:
            out += b"0\r\n\r\n"
        self.wfile.write(out)

    def redirect_to_itself(self):
        itself = "http://%s%s" % (self.headers.get("Host", ""), self.path)
        self.reply(302, HTML_PAGE % (302, 302), "text/html", [("Location", itself)])

    def body(self):
        url = urllib.parse.urlsplit(self.path)
        if not url.path.endswith("hiscore_list_v1.asp"):
            return "OK"
        q = urllib.parse.parse_qs(url.query)
        key = tuple(q.get(k, [""])[0] for k in ("mode", "diff", "time"))
        with STATE.lock:
            return STATE.bodies.get(key, "@")

    # One byte every ms milliseconds: the body (repeated without end, or
    # count bytes in all), after the head sent at once or, from the start,
    # trickled too. Ends early when the behaviour changes or the client
    # goes.
    def trickle(self, body, ms, count, from_start, release):
        data = body.encode("latin-1") or b"@"
        head = b""
        if from_start:
            # The head is collected instead of sent, then trickled like the body.
            self.wfile, sink = io.BytesIO(), self.wfile
            self.send_head()
            self.wfile.flush()
            head, self.wfile = self.wfile.getvalue(), sink
        else:
            self.send_head()
            self.wfile.flush()
        def stream():
            for i in range(len(head)):
                yield head[i:i + 1]
            sent = 0
            while count < 0 or sent < count:
                yield data[sent % len(data):][:1]
                sent += 1

        try:
            for byte in stream():
                self.wfile.write(byte)
                self.wfile.flush()
                if release.wait(ms / 1000.0):
                    return
        except OSError:
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class ServiceListener:
    """The service port, which can stop listening and listen again."""

    def __init__(self):
        self.server = Server(("127.0.0.1", 0), Service)
        self.port = self.server.server_address[1]
        self.start()

    def start(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def refuse(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def listen(self):
        if not self.server:
            self.server = Server(("127.0.0.1", self.port), Service)
            self.start()


SERVICE = None


class Control(Quiet):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        q = {k: v[0] for k, v in urllib.parse.parse_qs(
            url.query, keep_blank_values=True, encoding="latin-1").items()}
        if url.path == "/log":
            with STATE.lock:
                text = "".join(line + "\n" for line in STATE.log)
            self.reply(200, text)
            return
        if url.path == "/reset":
            STATE.reset()
            SERVICE.listen()
        elif url.path == "/body":
            key = (q.get("mode", ""), q.get("diff", ""), q.get("time", ""))
            text = q.get("text", "")
            if "size" in q:
                n = int(q["size"])
                text = (text * (n // max(len(text), 1) + 1))[:n]
            with STATE.lock:
                STATE.bodies[key] = text
        elif url.path == "/behave":
            kind = q.get("kind", "ok")
            if kind == "refuse":
                SERVICE.refuse()
            else:
                SERVICE.listen()
            STATE.set_behaviour(kind, int(q.get("code", "500")), int(q.get("ms", "0")),
                                int(q.get("bytes", "-1")), q.get("from", "") == "start")
        else:
            self.reply(404, "unknown order")
            return
        self.reply(200, "ok")


def main():
    global SERVICE
    SERVICE = ServiceListener()
    control = Server(("127.0.0.1", 0), Control)
    threading.Thread(target=control.serve_forever, daemon=True).start()
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write("%d %d\n" % (SERVICE.port, control.server_address[1]))
    # Written whole, then renamed: a reader never sees half a line.
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    threading.Event().wait()


if __name__ == "__main__":
    main()
