#!/usr/bin/python3
"""A stand-in AI server for the native tests, on 127.0.0.1 only.

Answers each request from a route table read afresh from --routes (a JSON
object: "METHOD /path" or "/path" -> {"status", "body", "headers",
"repeat": [text, count], "announce": n, "hang": true}) and appends every
request it receives, as one JSON line, to --log; a "hang" route holds the
connection open and logs {"event": "closed"} once the client closes it.
Prints "PORT n" when listening and ends by itself after --lifetime seconds.
"""
import argparse
import http.server
import json
import os
import select
import ssl
import sys
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--routes", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--lifetime", type=float, default=120)
args = parser.parse_args()

log_lock = threading.Lock()


def log(record):
    with log_lock, open(args.log, "a", encoding="utf-8") as out:
        out.write(json.dumps(record) + "\n")


def routes():
    try:
        with open(args.routes, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def handle_any(self):
        length = int(self.headers.get("content-length") or 0)
        body = self.rfile.read(length) if length else b""
        log({
            "method": self.command,
            "path": self.path,
            "host": self.headers.get("host", ""),
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
            "time": time.time(),
        })
        table = routes()
        route = table.get(self.command + " " + self.path) or table.get(self.path)
        if route is None:
            route = {"status": 404, "body": "no route"}
        if route.get("hang"):
            self.hold_open()
            return
        text = route.get("body", "")
        if "repeat" in route:
            piece, count = route["repeat"]
            text = piece * count
        data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        if "body_hex" in route:
            data = bytes.fromhex(route["body_hex"])
        self.send_response(route.get("status", 200))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        announced = route.get("announce", len(data))
        self.send_header("Content-Length", str(announced))
        self.end_headers()
        try:
            self.wfile.write(data[:announced])
            self.wfile.flush()
        except OSError:
            pass
        if announced != len(data):
            self.close_connection = True

    def hold_open(self):
        conn = self.connection
        deadline = time.time() + 60
        while time.time() < deadline:
            ready, _, _ = select.select([conn], [], [], 0.02)
            if ready:
                try:
                    if conn.recv(1) == b"":
                        break
                except (OSError, ValueError):
                    break
        log({"event": "closed", "path": self.path, "time": time.time()})
        self.close_connection = True

    do_GET = handle_any
    do_POST = handle_any


server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
server.daemon_threads = True
if args.cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Timer(args.lifetime, lambda: os._exit(0)).start()
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
