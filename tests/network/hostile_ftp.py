"""A small FTP server that misbehaves on purpose, for the tests and benches.

Usage: hostile_ftp.py PORT HOME MODE

Serves HOME on 127.0.0.1 to any user and password, with names handled as raw
bytes (a name that is not UTF-8 stays as it is on disk). The listing of the
root folder (NLST, LIST) depends on MODE:
  files         the real files of HOME
  many:N        N made-up names "entree-000001.txt"..., then the real files
  endless       made-up names sent for ever
  endless-line  one name that never ends (no line break, ever)
  stall-retr    the real files; RETR opens the data connection and then
                sends nothing, for ever
Commands: USER PASS SYST PWD CWD CDUP TYPE EPSV PASV NLST LIST RETR STOR SIZE
MDTM DELE RMD MKD RNFR RNTO NOOP QUIT (anything else: 502).
"""
import os
import socket
import socketserver
import sys

PORT, HOME, MODE = int(sys.argv[1]), os.fsencode(sys.argv[2]), sys.argv[3]


class Handler(socketserver.StreamRequestHandler):
    def reply(self, text):
        self.wfile.write(text if isinstance(text, bytes) else text.encode())
        self.wfile.write(b"\r\n")
        self.wfile.flush()

    def path(self, arg):
        """Absolute server path (bytes) of an argument."""
        if not arg:
            return self.cwd
        p = arg if arg.startswith(b"/") else self.cwd.rstrip(b"/") + b"/" + arg
        parts = []
        for seg in p.split(b"/"):
            if seg in (b"", b"."):
                continue
            if seg == b"..":
                if parts:
                    parts.pop()
                continue
            parts.append(seg)
        return b"/" + b"/".join(parts)

    def local(self, server_path):
        return HOME + server_path

    def open_data(self):
        if self.passive is None:
            self.reply("425 Use EPSV or PASV first")
            return None
        self.passive.settimeout(10)
        conn, _ = self.passive.accept()
        self.passive.close()
        self.passive = None
        return conn

    def names(self, folder):
        local = self.local(folder)
        return sorted(os.listdir(local)) if os.path.isdir(local) else []

    def send_listing(self, folder, long_form):
        conn = self.open_data()
        if conn is None:
            return
        self.reply("150 Here comes the listing")
        try:
            if folder == b"/" and MODE == "endless":
                i = 0
                while True:
                    chunk = b"".join(b"sans-fin-%09d.txt\r\n" % (i + k) for k in range(2000))
                    i += 2000
                    conn.sendall(chunk)
            if folder == b"/" and MODE == "endless-line":
                block = b"x" * 65536
                while True:
                    conn.sendall(block)
            lines = []
            if folder == b"/" and MODE.startswith("many:"):
                lines = [b"entree-%06d.txt" % i for i in range(1, int(MODE[5:]) + 1)]
            lines += self.names(folder)
            if long_form:
                lines = [b"-rw-r--r-- 1 u u 0 Jan 01 00:00 " + n for n in lines]
            conn.sendall(b"".join(n + b"\r\n" for n in lines))
        except OSError:
            pass  # the client hung up
        finally:
            conn.close()
        self.reply("226 Done")

    def handle(self):
        self.cwd = b"/"
        self.passive = None
        self.rename_from = None
        self.reply("220 hostile test server")
        while True:
            line = self.rfile.readline()
            if not line:
                return
            line = line.rstrip(b"\r\n")
            verb, _, arg = line.partition(b" ")
            verb = verb.upper().decode("ascii", "replace")
            getattr(self, "do_" + verb, self.unknown)(arg)
            if verb == "QUIT":
                return

    def unknown(self, arg):
        self.reply("502 Not implemented")

    def do_USER(self, arg):
        self.reply("331 Password please")

    def do_PASS(self, arg):
        self.reply("230 Logged in")

    def do_SYST(self, arg):
        self.reply("215 UNIX Type: L8")

    def do_NOOP(self, arg):
        self.reply("200 OK")

    def do_QUIT(self, arg):
        self.reply("221 Bye")

    def do_TYPE(self, arg):
        self.reply("200 Type set")

    def do_PWD(self, arg):
        self.reply(b'257 "' + self.cwd.replace(b'"', b'""') + b'" is the current folder')

    def do_CWD(self, arg):
        p = self.path(arg)
        if os.path.isdir(self.local(p)):
            self.cwd = p
            self.reply("250 OK")
        else:
            self.reply("550 No such folder")

    def do_CDUP(self, arg):
        self.do_CWD(b"..")

    def listen(self):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        s.listen(1)
        self.passive = s
        return s.getsockname()[1]

    def do_EPSV(self, arg):
        self.reply("229 Entering extended passive mode (|||%d|)" % self.listen())

    def do_PASV(self, arg):
        port = self.listen()
        self.reply("227 Entering passive mode (127,0,0,1,%d,%d)" % (port >> 8, port & 255))

    def do_NLST(self, arg):
        self.send_listing(self.path(arg if not arg.startswith(b"-") else b""), False)

    def do_LIST(self, arg):
        self.send_listing(self.path(arg if not arg.startswith(b"-") else b""), True)

    def do_SIZE(self, arg):
        p = self.local(self.path(arg))
        if os.path.isfile(p):
            self.reply("213 %d" % os.path.getsize(p))
        else:
            self.reply("550 No such file")

    def do_MDTM(self, arg):
        self.reply("550 Not available")

    def do_RETR(self, arg):
        p = self.local(self.path(arg))
        if not os.path.isfile(p):
            self.reply("550 No such file")
            return
        conn = self.open_data()
        if conn is None:
            return
        self.reply("150 Sending")
        if MODE == "stall-retr":
            # Say nothing until the client gives up.
            try:
                while conn.recv(1):
                    pass
            except OSError:
                pass
            conn.close()
            return
        with open(p, "rb") as f:
            conn.sendall(f.read())
        conn.close()
        self.reply("226 Done")

    def do_STOR(self, arg):
        p = self.local(self.path(arg))
        conn = self.open_data()
        if conn is None:
            return
        self.reply("150 Receiving")
        with open(p, "wb") as f:
            while True:
                data = conn.recv(65536)
                if not data:
                    break
                f.write(data)
        conn.close()
        self.reply("226 Done")

    def simple(self, action, arg, ok):
        try:
            action(self.local(self.path(arg)))
            self.reply(ok)
        except OSError:
            self.reply("550 Failed")

    def do_DELE(self, arg):
        self.simple(os.remove, arg, "250 Deleted")

    def do_RMD(self, arg):
        self.simple(os.rmdir, arg, "250 Removed")

    def do_MKD(self, arg):
        self.simple(os.mkdir, arg, b'257 "' + self.path(arg) + b'" created')

    def do_RNFR(self, arg):
        p = self.path(arg)
        if os.path.exists(self.local(p)):
            self.rename_from = p
            self.reply("350 Ready")
        else:
            self.reply("550 No such file")

    def do_RNTO(self, arg):
        if self.rename_from is None:
            self.reply("503 RNFR first")
            return
        source, self.rename_from = self.rename_from, None
        self.simple(lambda target: os.rename(self.local(source), target), arg, "250 Renamed")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


Server(("127.0.0.1", PORT), Handler).serve_forever()
