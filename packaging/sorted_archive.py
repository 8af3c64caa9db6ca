#!/usr/bin/env python3
"""sorted_archive.py ARCHIVE EPOCH: rewrites a .tar.gz or .zip in place so
that the same files always give the same bytes, whoever builds them, where
and when: entries sorted by name (a folder before what it holds), every one
dated EPOCH (seconds since 1970, the commit's time), owned by root (user and
group 0), with mode 0755 (folders and programs) or 0644 (everything else),
and no other metadata (no extra fields in the zip, no name or time of its own
in the gzip header). The contents are kept byte for byte. The new archive
replaces the old one only once it is complete.

A .deb, which CPack sorts itself, keeps its members and their order; only
the mode of each member of its outer ar archive, which CPack takes from its
temporary files and so from the builder's umask, becomes 0644 (as dpkg-deb
writes it)."""

import gzip
import io
import os
import sys
import tarfile
import tempfile
import time
import zipfile


def sort_key(name):
    return name.rstrip("/").split("/")


def mode_of(is_dir, mode):
    return 0o755 if is_dir or mode & 0o111 else 0o644


def tar_gz(path, epoch, out):
    with tarfile.open(path, "r:gz") as old:
        members = []
        for member in old.getmembers():
            if not (member.isdir() or member.isfile()):
                sys.exit(f"{path}: {member.name} is neither a file nor a folder")
            data = old.extractfile(member).read() if member.isfile() else None
            members.append((member, data))
    members.sort(key=lambda m: sort_key(m[0].name))
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=epoch) as compressed:
        with tarfile.open(fileobj=compressed, mode="w", format=tarfile.GNU_FORMAT) as new:
            for member, data in members:
                info = tarfile.TarInfo(member.name)
                info.type = member.type
                info.mode = mode_of(member.isdir(), member.mode)
                info.mtime = epoch
                info.uid = info.gid = 0
                info.uname = info.gname = "root"
                if data is None:
                    new.addfile(info)
                else:
                    info.size = len(data)
                    new.addfile(info, io.BytesIO(data))


def zip_(path, epoch, out):
    # A zip stores local date and time, from 1980 on.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(path) as old:
        entries = [(info, old.read(info)) for info in old.infolist()]
    entries.sort(key=lambda e: sort_key(e[0].filename))
    with zipfile.ZipFile(out, "w") as new:
        for old_info, data in entries:
            is_dir = old_info.is_dir()
            info = zipfile.ZipInfo(old_info.filename, date_time=stamp)
            info.create_system = 3  # Unix, for the modes
            unix_mode = (old_info.external_attr >> 16) & 0o7777
            info.external_attr = ((0o040000 if is_dir else 0o100000) | mode_of(is_dir, unix_mode)) << 16
            if is_dir:
                info.external_attr |= 0x10  # the MS-DOS folder flag
            info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
            new.writestr(info, data, compresslevel=9)


def deb(path, epoch, out):
    del epoch  # CPack dates the members itself
    with open(path, "rb") as f:
        data = f.read()
    magic = b"!<arch>\n"
    if not data.startswith(magic):
        sys.exit(f"{path}: not an ar archive")
    out.write(magic)
    at = len(magic)
    while at < len(data):
        header = bytearray(data[at : at + 60])
        if len(header) != 60 or header[58:60] != b"`\n":
            sys.exit(f"{path}: a damaged ar member header at byte {at}")
        size = int(header[48:58].decode("ascii"))
        header[40:48] = b"100644  "
        body = data[at + 60 : at + 60 + size + (size & 1)]
        if len(body) != size + (size & 1):
            sys.exit(f"{path}: a member shorter than its header says at byte {at}")
        out.write(header)
        out.write(body)
        at += 60 + len(body)


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.exit("usage: sorted_archive.py ARCHIVE.tar.gz|ARCHIVE.zip|ARCHIVE.deb EPOCH")
    path, epoch = sys.argv[1], int(sys.argv[2])
    if path.endswith(".tar.gz"):
        write = tar_gz
    elif path.endswith(".zip"):
        write = zip_
    elif path.endswith(".deb"):
        write = deb
    else:
        sys.exit(f"{path}: neither a .tar.gz, a .zip nor a .deb")
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".sorted.")
    try:
        with os.fdopen(fd, "wb") as out:
            write(path, epoch, out)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    main()
