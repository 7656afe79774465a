#!/usr/bin/env python3
# Writes the ZIP fixtures of judex-import's decision files (tests/fixtures/decision-zip/) from the
# XML fixtures beside them: a decision as the portal gives it (its XML and an image), a ZIP of
# many (XML files and a portal ZIP inside), and damaged ones: ZIP bombs, an archive cut off, one
# with a wrong checksum, one without a decision. Run it again after changing the XML fixtures.
import io
import os
import struct
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
xml_dir = os.path.join(here, "..", "fixtures", "decision")
out = os.path.join(here, "..", "fixtures", "decision-zip")
os.makedirs(os.path.join(out, "malformed"), exist_ok=True)
# A small JPEG's first bytes: the image of a decision, which the import passes over.
image = bytes.fromhex("ffd8ffe000104a46494600010100000100010000ffd9")
stamp = (2021, 5, 6, 12, 0, 0)


def xml(name):
    with open(os.path.join(xml_dir, name), "rb") as f:
        return f.read()


def archive(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name, stamp), data, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


portal = archive([("KORE600500.xml", xml("KORE600500.xml")), ("KORE600500_1.jpg", image)])
write("jb-KORE600500.zip", portal)
write("sammlung.zip", archive([("KORE600501.xml", xml("KORE600501.xml")),
                               ("bag/KARE600012345.xml", xml("KARE600012345.xml")),
                               ("jb-KORE600500.zip", portal),
                               ("__MACOSX/._KORE600501.xml", b"\0\5\26\7 Mac OS X")]))
# 10 MB of blanks packed into some ten kilobytes: over a hundred times its packed size; and the
# same claiming to unpack to 1000 bytes, which only inflating shows to be a lie.
bomb = archive([("KORE999999.xml", b" " * (10 << 20))])
write("malformed/zip-bomb.zip", bomb)
lying = bytearray(bomb)
struct.pack_into("<I", lying, 22, 1000)  # the local header's unpacked size
struct.pack_into("<I", lying, lying.find(b"PK\x01\x02") + 24, 1000)  # the central directory's
write("malformed/zip-bomb-lying.zip", bytes(lying))
write("malformed/cut-off.zip", portal[: len(portal) - 30])
damaged = bytearray(archive([("KORE600501.xml", xml("KORE600501.xml"))]))
damaged[60] ^= 0xFF  # a byte of the packed data
write("malformed/wrong-checksum.zip", bytes(damaged))
write("malformed/no-decision.zip", archive([("KORE600500_1.jpg", image), ("liesmich/", b"")]))
