#!/usr/bin/env python3
"""Hostile clients against a quillon-demo-service it starts itself on 127.0.0.1, measuring its memory.

    hostile-clients.py PATH-TO-quillon-demo-service [--test-switches]

With --test-switches the service runs as the tests start it (the test routes then take 64 MiB bodies).

Loopback only; every loop is bounded in count and in time. Scenarios: clients that never connect and
stream 1 MiB frames, connections holding half a frame, more connections than the caps, six 40 MB HTTP
bodies (to a 4 MiB route and a 64 MiB one), and another address's code guessing against a number whose
owner then recovers it. Prints the service's resident memory (VmRSS) idle, at its peak under each
scenario and while it settles, and how long unlinked connections lived.
"""

import http.client
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HOST = "127.0.0.1"
MiB = 1 << 20


def frame(payload: bytes) -> bytes:
    length, head = len(payload), bytearray()
    while length > 0x7F:
        head.append((length & 0x7F) | 0x80)
        length >>= 7
    head.append(length)
    return bytes(head) + payload


def connect_message(cookie: str) -> bytes:
    # IMMessage{msgType: Connect (0), sender: "10001", msgId: "c", qos: 1, cookie}
    def varint(number):
        out = bytearray()
        while number > 0x7F:
            out.append((number & 0x7F) | 0x80)
            number >>= 7
        out.append(number)
        return bytes(out)

    def text(field, value):
        data = value.encode()
        return varint((field << 3) | 2) + varint(len(data)) + data
    return bytes([0x08, 0x00]) + text(3, "10001") + text(7, "c") + bytes([0x78, 0x01]) + text(18, cookie)


class Service:
    def __init__(self, program, folder, extra):
        self.credential = "hostile-check-credential"
        with open(os.path.join(folder, "credential"), "w") as out:
            out.write(self.credential + "\n")
        self.errors = open(os.path.join(folder, "stderr"), "w+")
        self.process = subprocess.Popen(
            [program, "--port", "0", "--data", os.path.join(folder, "data.sqlite"), "--reset",
             "--message-port", "0", "--credential-file", os.path.join(folder, "credential")] + extra,
            stdout=subprocess.PIPE, stderr=self.errors, text=True)
        first = self.process.stdout.readline()
        second = self.process.stdout.readline()
        self.http_port = int(re.search(r":(\d+)", first).group(1))
        self.message_port = int(re.search(r":(\d+)", second).group(1))

    def rss_mb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def last_code(self, phone):
        self.errors.flush()
        with open(self.errors.name) as log:
            codes = re.findall(r"SMS code (\d{6}) for " + phone, log.read())
        return codes[-1] if codes else ""

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class Peak:
    """Samples the service's memory every 50 ms while a scenario runs."""

    def __init__(self, service):
        self.service, self.peak, self.running = service, 0.0, True
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()

    def sample(self):
        while self.running:
            self.peak = max(self.peak, self.service.rss_mb())
            time.sleep(0.05)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.peak


def never_connecting_streamers(service, clients=4, reconnects=25, seconds=20):
    payload = frame(b"x" * MiB)
    deadline = time.time() + seconds
    sent = [0]

    def stream():
        for _ in range(reconnects):
            if time.time() > deadline:
                return
            with socket.create_connection((HOST, service.message_port), timeout=5) as s:
                try:
                    for _ in range(16):
                        s.sendall(payload)
                        sent[0] += len(payload)
                except OSError:
                    pass
    threads = [threading.Thread(target=stream) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return sent[0]


def half_frames(service, count=300, give_up_after=40):
    half = frame(connect_message(service.credential))[:5]
    sockets = []
    opened = time.time()
    for _ in range(count):
        s = socket.create_connection((HOST, service.message_port), timeout=5)
        s.sendall(half)
        sockets.append(s)
    closed_at = {}
    deadline = opened + give_up_after
    while len(closed_at) < len(sockets) and time.time() < deadline:
        for i, s in enumerate(sockets):
            if i in closed_at:
                continue
            s.setblocking(False)
            try:
                if s.recv(1) == b"":
                    closed_at[i] = time.time() - opened
            except BlockingIOError:
                pass
            except OSError:
                closed_at[i] = time.time() - opened
        time.sleep(0.1)
    for s in sockets:
        s.close()
    lives = sorted(closed_at.values())
    return len(sockets), len(lives), (lives[-1] if lives else None)


def linked_client_survives(service, unlinked=150):
    """A linked client, then more unlinked connections than the per-address cap: the linked one is served."""
    linked = socket.create_connection((HOST, service.message_port), timeout=5)
    linked.sendall(frame(connect_message(service.credential)))
    linked.recv(64)  # the connect's Ack
    others = [socket.create_connection((HOST, service.message_port), timeout=5) for _ in range(unlinked)]
    time.sleep(0.5)
    ping = bytes([0x08, 0x0B, 0x3A, 0x01, 0x70])  # IMMessage{msgType: Ping, msgId: "p"}
    linked.sendall(frame(ping))
    pong = linked.recv(64)
    for s in others:
        s.close()
    linked.close()
    return len(pong) > 0


def large_bodies(service, count=6, size=40 * MiB):
    statuses = []
    for i in range(count):
        path = "/v1/user/user-session" if i % 2 == 0 else "/test/echo"
        connection = http.client.HTTPConnection(HOST, service.http_port, timeout=60)
        connection.request("POST", path, body=b"a" * size, headers={"Content-Type": "application/octet-stream"})
        answer = connection.getresponse()
        answer.read()
        statuses.append((path, answer.status))
        connection.close()
    return statuses


def form(service, method, path, params, source):
    body = urllib.parse.urlencode(params)
    connection = http.client.HTTPConnection(HOST, service.http_port, timeout=10, source_address=(source, 0))
    if method == "GET":
        connection.request("GET", path + "?" + body)
    else:
        connection.request(method, path, body=body, headers={"Content-Type": "application/x-www-form-urlencoded"})
    answer = connection.getresponse().read().decode()
    connection.close()
    return int(re.search(r'"code":\s*(-?\d+)', answer).group(1))


def guessing(service, phone="13800000002"):
    other = "127.0.0.2"
    guesses = 0
    for _ in range(8):  # asks until refused, spends each code
        if form(service, "POST", "/v1/validation/retrieving-msg", {"phoneNumber": phone}, other) != 0:
            break
        for _ in range(5):
            form(service, "GET", "/v1/validation/retrieving-msg-result",
                 {"phoneNumber": phone, "verifyCode": "000000"}, other)
            guesses += 1
    asked = form(service, "POST", "/v1/validation/retrieving-msg", {"phoneNumber": phone}, HOST)
    time.sleep(0.2)
    checked = form(service, "GET", "/v1/validation/retrieving-msg-result",
                   {"phoneNumber": phone, "verifyCode": service.last_code(phone)}, HOST)
    return guesses, asked, checked


def settle(service, idle, seconds=60):
    """Memory after the load: the first time within 64 MB of idle, and at the end."""
    start = time.time()
    back = None
    while time.time() - start < seconds:
        if back is None and service.rss_mb() <= idle + 64:
            back = time.time() - start
            break
        time.sleep(0.5)
    return back, service.rss_mb()


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        service = Service(program, folder, sys.argv[2:3])
        try:
            time.sleep(1)
            idle = service.rss_mb()
            print(f"idle: {idle:.1f} MB")
            for name, run in [
                ("4 never-connecting clients streaming 1 MiB frames",
                 lambda: f"{never_connecting_streamers(service) / MiB:.0f} MiB got out before the closes"),
                ("300 connections holding half a connect",
                 lambda: "opened %d, closed %d, the last after %s s" % half_frames(service)),
                ("a linked client among 150 unlinked ones", lambda: f"served: {linked_client_survives(service)}"),
                ("six 40 MB bodies", lambda: str(large_bodies(service))),
                ("code guessing from another address",
                 lambda: "guesses %d; the owner asks: code %d, checks: code %d" % guessing(service)),
            ]:
                peak = Peak(service)
                outcome = run()
                top = peak.stop()
                back, now = settle(service, idle)
                print(f"{name}: {outcome}; peak {top:.1f} MB (+{top - idle:.1f}); "
                      f"within 64 MB of idle after {back if back is None else round(back, 1)} s; now {now:.1f} MB")
        finally:
            service.stop()


if __name__ == "__main__":
    main()
