"""A hostile TV for the tests: the device side of ADB that takes the phone's connection,
passes every stream on to a real simulated TV (zentutv-tvsim --no-auth) and answers with
what that TV said, changed by one hostile variation: on one shell stream, on every shell
stream, or on sync replies. It logs every stream the phone opened and what it answered.

Written for the tests only; it shares nothing with the client."""

import os
import re
import select
import socket
import struct
import threading
import traceback

CNXN, AUTH, OPEN, OKAY, WRTE, CLSE = (struct.unpack('<I', w)[0] for w in
                                      (b'CNXN', b'AUTH', b'OPEN', b'OKAY', b'WRTE', b'CLSE'))
VERSION = 0x01000001
MAX_PAYLOAD = 65536
MARKER = b'ZENTUTV_QUERY_STATUS='

# The output limits of the phone's queries, by the start of their command: a variation that
# fills an answer to the limit needs them. Everything else gets the most common one.
LIMITS = [
    ('getprop ro.build.version.sdk', 256), ('getprop ro.product.model', 512),
    ('getprop ro.build.version.release', 128), ('getprop ro.product.cpu.abi;', 128),
    ('getprop ro.product.cpu.abilist', 256), ('head -n 1 /proc/meminfo', 256),
    ('am get-current-user', 256), ('cmd activity get-current-user', 256),
    ('pm list users', 2048), ('settings --user 0 get secure android_id', 256),
    ('pm list packages --user 0 -s', 65536), ('pm list packages', 8192),
    ('dumpsys package', 131072), ('pm path', 2048), ('sha256sum', 1024),
    ('toybox sha256sum', 1024),
]
DEFAULT_LIMIT = 8192

HOSTILE_PATH = b"package:/data/app/app.zentutv.launcher-A b'$(touch /data/local/tmp/pwned)/base.apk"
ESCAPES = '\x1b]0;owned\x07\x1b[2J\u202e\u2066'.encode()


def header(command, arg0, arg1, payload=b''):
    return struct.pack('<6I', command, arg0, arg1, len(payload), sum(payload) & 0xFFFFFFFF,
                       command ^ 0xFFFFFFFF)


def limit_for(command):
    for prefix, limit in LIMITS:
        if command.startswith(prefix):
            return limit
    return DEFAULT_LIMIT


def split_marker(output):
    """The text before the status marker line, and that line with what follows."""
    at = output.rfind(b'\n' + MARKER)
    if at < 0:
        return output, b''
    return output[:at], output[at:]


# Shell variations: each takes the command and the TV's whole output and gives the answer.
def at_limit(command, output, extra=0):
    text, marker = split_marker(output)
    room = limit_for(command) + extra - len(text) - len(marker)
    return text + b' ' * max(room, 0) + marker if room >= 0 else output


SHELL_VARIATIONS = {
    'at_limit': at_limit,
    'over_limit': lambda c, o: at_limit(c, o, 1),
    'no_marker': lambda c, o: split_marker(o)[0] + b'\n',
    'two_markers': lambda c, o: split_marker(o)[0] + b'\n' + MARKER + b'0\n' + split_marker(o)[1],
    'nul': lambda c, o: o[:1] + b'\x00' + o[1:],
    'invalid_utf8': lambda c, o: o[:1] + b'\xff\xfe\xc3' + o[1:],
    'cr_only': lambda c, o: split_marker(o)[0].replace(b'\n', b'\r') + split_marker(o)[1],
    # Every line, and every value after "=", ":" or "/", carries escapes and bidi controls.
    'escapes': lambda c, o: (re.sub(rb'([=:/])', rb'\1' + ESCAPES, split_marker(o)[0])
                             .replace(b'\n', ESCAPES + b'\n') + ESCAPES + split_marker(o)[1]),
    'twenty_digit_sdk': lambda c, o: (b'12345678901234567890' + split_marker(o)[1]
                                      if c.startswith('getprop ro.build.version.sdk') else o),
    'quote_dollar_path': lambda c, o: (HOSTILE_PATH + split_marker(o)[1]
                                       if c.startswith('pm path') else o),
    'ten_thousand_packages': lambda c, o: (
        b'\n'.join(b'package:com.example.p%d' % i for i in range(10000)) + split_marker(o)[1]
        if c.startswith('pm list packages') else o),
    # The digest tools are missing, so the phone pulls the file (for the sync variations).
    'no_digest_tool': lambda c, o: (b'/system/bin/sh: sha256sum: not found\n' + MARKER + b'127\n'
                                    if 'sha256sum' in c else o),
}


def sync(word, value, data=b''):
    return word + struct.pack('<I', value) + data


# Sync variations: the answer to a pull request ("RECV"), or a change to an upload's answer.
PULL_VARIATIONS = {
    'pull_data_0': sync(b'DATA', 0) + sync(b'DONE', 0),
    'pull_data_65537': sync(b'DATA', 65537) + b'A' * 65537 + sync(b'DONE', 0),
    'pull_data_ffffffff': sync(b'DATA', 0xFFFFFFFF) + b'A' * 1000,
    'pull_done_early': sync(b'DONE', 0),
    'pull_done_nonzero': sync(b'DATA', 4) + b'PK\x03\x04' + sync(b'DONE', 7),
    'pull_fail_2g': sync(b'FAIL', 0x80000000) + b'no such file',
}
UPLOAD_VARIATIONS = {
    'upload_okay_with_value': lambda answer: sync(b'OKAY', 5) if answer.startswith(b'OKAY') else answer,
    'upload_fail_2g': lambda answer: sync(b'FAIL', 0x80000000) + b'x' * 10,
}


class Link:
    """One side of a connection: whole messages in, messages out."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b''

    def send(self, command, arg0, arg1, payload=b''):
        self.sock.sendall(header(command, arg0, arg1, payload) + payload)

    def messages(self):
        """The whole messages that arrived; empty at the end of the connection (None)."""
        data = self.sock.recv(1 << 20)
        if not data:
            return None
        self.buffer += data
        out = []
        while len(self.buffer) >= 24:
            command, arg0, arg1, length, _, _ = struct.unpack('<6I', self.buffer[:24])
            if len(self.buffer) < 24 + length:
                break
            out.append((command, arg0, arg1, self.buffer[24:24 + length]))
            self.buffer = self.buffer[24 + length:]
        return out


class Stream:
    def __init__(self, phone_id, local_id, service, variation):
        self.phone_id = phone_id    # the phone's id for the stream
        self.local_id = local_id    # ours, towards the phone and the TV alike
        self.tv_id = None           # the TV's
        self.service = service
        self.variation = variation  # what to do to this stream's answers, or None
        self.output = b''           # a shell stream's answer, gathered until the TV closes
        self.to_phone = []          # payloads still to send, each after the phone's OKAY
        self.waiting_okay = False
        self.closed = False
        self.tv_closed = False


class HostileTV:
    """Serves one phone connection after another on `listen`, each relayed to the TV at
    `upstream` (host, port). `variation` names the change; `target` is the shell stream it
    strikes (1-based over the whole run) or 0 for every stream."""

    def __init__(self, listen, upstream, variation, target=0):
        self.server = socket.create_server(listen)
        self.upstream = upstream
        self.variation = variation
        self.target = target
        self.shells = 0
        self.log = []  # (service, answer sent) per stream, in order
        self.errors = []  # this script's own failures
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def close(self):
        self.server.close()

    def _serve(self):
        while True:
            try:
                phone, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self._connection, args=(phone,), daemon=True).start()

    def _connection(self, phone_sock):
        tv_sock = None
        try:
            tv_sock = socket.create_connection(self.upstream)
            phone, tv = Link(phone_sock), Link(tv_sock)
            tv.send(CNXN, VERSION, MAX_PAYLOAD, b'host::\x00')
            self._relay(phone, tv)
        except (OSError, struct.error):
            pass
        except Exception:  # a fault of this script: the run must not pass on it
            with self.lock:
                self.errors.append(traceback.format_exc())
        finally:
            phone_sock.close()
            if tv_sock:
                tv_sock.close()

    def _variation_for(self, service):
        if service.startswith('shell:'):
            with self.lock:
                self.shells += 1
                number = self.shells
            if self.variation in SHELL_VARIATIONS and self.target in (0, number):
                return self.variation
            if self.variation in PULL_VARIATIONS:
                return 'no_digest_tool'
            return None
        if service.startswith('sync:') and (self.variation in PULL_VARIATIONS or
                                            self.variation in UPLOAD_VARIATIONS):
            return self.variation
        return None

    def _record(self, stream, answer):
        with self.lock:
            self.log.append((stream.service, answer))

    def _relay(self, phone, tv):
        streams = {}  # by our id
        next_id = [1000]

        def flush(stream):
            if stream.waiting_okay or not stream.to_phone:
                return
            payload = stream.to_phone.pop(0)
            if payload is None:
                phone.send(CLSE, stream.local_id, stream.phone_id)
                stream.closed = True
                return
            phone.send(WRTE, stream.local_id, stream.phone_id, payload)
            stream.waiting_okay = True

        def answer_shell(stream):
            command = stream.service[len('shell:'):]
            answer = stream.output
            if stream.variation:
                answer = SHELL_VARIATIONS[stream.variation](command, answer)
            self._record(stream, answer)
            stream.to_phone = [answer[i:i + MAX_PAYLOAD] for i in range(0, len(answer), MAX_PAYLOAD)]
            stream.to_phone.append(None)
            flush(stream)

        poller = select.poll()
        for link in (phone, tv):
            poller.register(link.sock, select.POLLIN)
        while True:
            ready = poller.poll(300_000)
            if not ready:
                return
            for fd, _ in ready:
                source = phone if fd == phone.sock.fileno() else tv
                messages = source.messages()
                if messages is None:
                    return
                for command, arg0, arg1, payload in messages:
                    if source is tv:
                        if command == CNXN:
                            continue  # our own handshake with the TV
                        stream = streams.get(arg1)
                        if command == OKAY and stream:
                            stream = streams[arg1]
                            if stream.tv_id is None:
                                stream.tv_id = arg0
                                phone.send(OKAY, stream.local_id, stream.phone_id)
                            elif stream.service.startswith('sync:'):
                                phone.send(OKAY, stream.local_id, stream.phone_id)
                        elif command == WRTE and stream:
                            tv.send(OKAY, stream.local_id, stream.tv_id)
                            if stream.service.startswith('shell:'):
                                stream.output += payload
                            else:
                                if stream.variation in UPLOAD_VARIATIONS:
                                    payload = UPLOAD_VARIATIONS[stream.variation](payload)
                                self._record(stream, payload)
                                stream.to_phone.append(payload)
                                flush(stream)
                        elif command == CLSE:
                            if stream is None or stream.tv_closed:
                                continue
                            stream.tv_closed = True
                            if stream.tv_id is None:  # refused
                                self._record(stream, None)
                                phone.send(CLSE, 0, stream.phone_id)
                                stream.closed = True
                            elif stream.service.startswith('shell:'):
                                answer_shell(stream)
                            else:
                                stream.to_phone.append(None)
                                flush(stream)
                        continue
                    # From the phone.
                    if command == CNXN:
                        phone.send(AUTH, 1, 0, os.urandom(20))  # any answer is approved
                    elif command == AUTH:
                        phone.send(CNXN, VERSION, MAX_PAYLOAD,
                                   b'device::ro.product.name=hostile;ro.product.model=Hostile;\x00')
                    elif command == OPEN:
                        service = payload.rstrip(b'\x00').decode('utf-8', 'replace')
                        next_id[0] += 1
                        stream = Stream(arg0, next_id[0], service, self._variation_for(service))
                        streams[stream.local_id] = stream
                        tv.send(OPEN, stream.local_id, 0, payload)
                    elif command == OKAY and arg1 in streams:
                        stream = streams[arg1]
                        stream.waiting_okay = False
                        flush(stream)
                    elif command == WRTE and arg1 in streams:
                        stream = streams[arg1]
                        if stream.variation in PULL_VARIATIONS and b'RECV' in payload:
                            phone.send(OKAY, stream.local_id, stream.phone_id)
                            reply = PULL_VARIATIONS[stream.variation]
                            self._record(stream, reply)
                            stream.to_phone.append(reply)
                            flush(stream)
                        elif stream.tv_id is not None:
                            tv.send(WRTE, stream.local_id, stream.tv_id, payload)
                    elif command == CLSE and arg1 in streams:
                        stream = streams[arg1]
                        if stream.tv_id is not None and not stream.tv_closed:
                            stream.tv_closed = True
                            tv.send(CLSE, stream.local_id, stream.tv_id)
