#!/usr/bin/env python3
"""A TLS web server on 127.0.0.1 for the web tests: never reachable from outside the machine.

The test writes what each path answers to routes.json in the server's folder (read again on every
request) and reads back every request received from requests.jsonl. The server picks a free port
and prints "PORT <n>" once it listens.

A route may hold: status, body_b64, headers ([name, value] pairs), delay (seconds before anything
is sent), truncate (announce the whole body but send only that many bytes), stall_after and
stall_seconds (send that many bytes, then wait before the rest), length (the Content-Length to
announce in place of the body's own; null announces none, and the body ends with the connection).
"""
import argparse
import base64
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "LoopbackTest/1"

    def setup(self):
        # The handshake runs here, in the request's own thread (see main).
        self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def _record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_b64": base64.b64encode(body).decode("ascii"),
        }
        with self.server.log_lock:
            with open(os.path.join(self.server.folder, "requests.jsonl"), "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

    def _route(self):
        try:
            with open(os.path.join(self.server.folder, "routes.json"), encoding="utf-8") as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        return routes.get(self.path.split("?", 1)[0])

    def _answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self._record(body)
        route = self._route()
        if route is None:
            route = {"status": 404, "body_b64": base64.b64encode(b"not here").decode("ascii")}
        if route.get("delay"):
            time.sleep(float(route["delay"]))
        payload = base64.b64decode(route.get("body_b64", ""))
        self.send_response(int(route.get("status", 200)))
        for name, value in route.get("headers", []):
            self.send_header(name, value)
        if "length" not in route:
            self.send_header("Content-Length", str(len(payload)))
        elif route["length"] is not None:
            self.send_header("Content-Length", str(route["length"]))
        self.send_header("Connection", "close")
        self.end_headers()
        if "truncate" in route:
            self.wfile.write(payload[: int(route["truncate"])])
            self.wfile.flush()
            self.close_connection = True
            return
        if "stall_after" in route:
            first = int(route["stall_after"])
            self.wfile.write(payload[:first])
            self.wfile.flush()
            time.sleep(float(route.get("stall_seconds", 30)))
            self.wfile.write(payload[first:])
            return
        self.wfile.write(payload)

    def do_GET(self):
        self._answer()

    def do_POST(self):
        self._answer()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # Clients that refuse the certificate or hang up are what several tests are about.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.folder = args.folder
    server.log_lock = threading.Lock()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    # The handshake happens in the request's own thread, so a client that stalls in it holds up
    # nobody else.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
