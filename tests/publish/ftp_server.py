"""A real FTP server on 127.0.0.1 for the publishing tests.

usage: /usr/bin/python3 ftp_server.py ROOT TRANSCRIPT [--tls DIR [--expired] [--tls-required]]
                                      [--drop-on NAME --drops N] [--disk-full-after N]
                                      [--read-only NAME]

Serves ROOT to the user "shop" (password "secret", every right) on a free port, prints that port
on a line of its own once it listens, and appends every command it receives to TRANSCRIPT. It
ends when its standard input closes, so it never outlives the test that started it.

--tls DIR          offers AUTH TLS with a server certificate for 127.0.0.1 signed by a test
                   authority, whose certificate it writes to DIR/ca.pem for the client to trust
--expired          the server certificate expired yesterday
--tls-required     refuses logins and transfers without TLS
--drop-on NAME     closes the connection instead of storing NAME, --drops times (default 1)
--disk-full-after  answers 452 to every STOR after the first N
--read-only NAME   the folder ROOT/NAME (made when missing) may be listed and read, not written
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificates(folder, expired):
    from OpenSSL import crypto

    def certificate(serial, name, key, issuer, issuer_key, days_valid, extensions):
        cert = crypto.X509()
        cert.set_version(2)
        cert.set_serial_number(serial)
        cert.get_subject().CN = name
        cert.set_issuer(issuer.get_subject() if issuer else cert.get_subject())
        cert.set_pubkey(key)
        cert.gmtime_adj_notBefore(-86400 * 3)
        cert.gmtime_adj_notAfter(86400 * days_valid)
        cert.add_extensions([crypto.X509Extension(k, c, v) for k, c, v in extensions])
        cert.sign(issuer_key, "sha256")
        return cert

    ca_key, key = crypto.PKey(), crypto.PKey()
    ca_key.generate_key(crypto.TYPE_RSA, 2048)
    key.generate_key(crypto.TYPE_RSA, 2048)
    ca = certificate(1, "marlix test authority", ca_key, None, ca_key, 30,
                     [(b"basicConstraints", True, b"CA:TRUE"),
                      (b"keyUsage", True, b"keyCertSign, cRLSign")])
    cert = certificate(2, "127.0.0.1", key, ca, ca_key, -1 if expired else 30,
                       [(b"subjectAltName", False, b"IP:127.0.0.1"),
                        (b"extendedKeyUsage", False, b"serverAuth")])

    with open(os.path.join(folder, "ca.pem"), "wb") as out:
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, ca))
    server = os.path.join(folder, "server.pem")
    with open(server, "wb") as out:
        out.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("transcript")
    parser.add_argument("--tls")
    parser.add_argument("--expired", action="store_true")
    parser.add_argument("--tls-required", action="store_true")
    parser.add_argument("--drop-on")
    parser.add_argument("--drops", type=int, default=1)
    parser.add_argument("--disk-full-after", type=int)
    parser.add_argument("--read-only")
    args = parser.parse_args()

    base = TLS_FTPHandler if args.tls else FTPHandler
    faults = {"drops": args.drops, "stored": 0}

    class RecordingHandler(base):
        auth_failed_timeout = 0  # answer a wrong password at once

        def pre_process_command(self, line, cmd, arg):
            with open(args.transcript, "a", encoding="utf-8") as log:
                log.write(line + "\n")
            if cmd == "STOR":
                if arg == args.drop_on and faults["drops"] > 0:
                    faults["drops"] -= 1
                    self.close()
                    return
                if args.disk_full_after is not None and faults["stored"] >= args.disk_full_after:
                    self.respond("452 Insufficient storage space on the server.")
                    return
                faults["stored"] += 1
            super().pre_process_command(line, cmd, arg)

    class EarlyHandshakeDTPHandler(TLS_DTPHandler):
        # The client may begin the data connection's TLS handshake before it sends the transfer
        # command, as many servers allow; without this the handler takes the early bytes for a
        # closed connection.
        def readable(self):
            return True if self._ssl_accepting else super().readable()

    if args.tls:
        RecordingHandler.dtp_handler = EarlyHandshakeDTPHandler
        RecordingHandler.certfile = make_certificates(args.tls, args.expired)
        RecordingHandler.tls_control_required = args.tls_required
        RecordingHandler.tls_data_required = args.tls_required

    authorizer = DummyAuthorizer()
    authorizer.add_user("shop", "secret", args.root, perm="elradfmwMT")
    if args.read_only:
        folder = os.path.join(args.root, args.read_only)
        os.makedirs(folder, exist_ok=True)
        authorizer.override_perm("shop", folder, perm="elr", recursive=True)
    RecordingHandler.authorizer = authorizer

    server = FTPServer(("127.0.0.1", 0), RecordingHandler)
    print(server.address[1], flush=True)

    def end_with_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=end_with_parent, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.WARNING)
    main()
