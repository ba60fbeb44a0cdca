"""Packs the font table into the zip archive that the module carries.

usage: make_font_map.py TABLE ARCHIVE

The same table always gives the same archive. A malformed one gives none.
"""
import re
import struct
import sys
import zipfile

MEMBER = "psf1.txt.bin"
BOLD_WEIGHT = 700
# A PostScript name is printable ASCII; a few that machines report hold a blank ("Microsoft
# Himalaya"), never at either end.
ROW = re.compile(r"(\S(?:[^\t]*\S)?)\t([!-~](?:[ -~]*[!-~])?)\t([1-9][0-9][0-9]|1000)\t([ni])")


def read_faces(path):
    """Answers (family, PostScript name, weight, style) for each row of the table."""
    faces, first_use = [], {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table.read().splitlines(), 1):
            if not line or line.startswith("#"):
                continue
            row = ROW.fullmatch(line)
            if not row:
                sys.exit(f"{path}:{number}: expected a family, a PostScript name, a weight from "
                         "100 to 1000 and n or i, parted by tabs")
            family, name, weight, style = row[1], row[2], int(row[3]), row[4]
            for key in (name, (family, weight >= BOLD_WEIGHT, style)):
                if first_use.setdefault(key, number) != number:
                    sys.exit(f"{path}:{number}: line {first_use[key]} has this face already")
            faces.append((family, name, weight, style))
    if not faces:
        sys.exit(f"{path}: no faces")
    return faces


def pack_face(family, name, weight, style):
    family, name = family.encode("utf-16le"), name.encode("utf-16le")
    lengths = struct.pack("<II", len(family) // 2, len(name) // 2)
    return lengths + family + name + struct.pack("<Ic", weight, style.encode())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    faces = read_faces(sys.argv[1])
    data = struct.pack("<I", len(faces)) + b"".join(pack_face(*face) for face in faces)
    member = zipfile.ZipInfo(MEMBER, date_time=(1980, 1, 1, 0, 0, 0))
    member.create_system = 0  # Otherwise that of the machine that builds.
    with zipfile.ZipFile(sys.argv[2], "w") as archive:
        archive.writestr(member, data, zipfile.ZIP_DEFLATED, 9)


if __name__ == "__main__":
    main()
