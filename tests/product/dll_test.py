"""Reads the 32-bit DLL as the Windows loader would: what the tests under Wine cannot see, as what
it imports, that it can be moved and which unwind tables it hands over.

usage: dll_test.py DLL RESOURCE-SCRIPT
"""

import bisect
import re
import struct
import sys
import unittest
from pathlib import Path

import pefile

DLL, RESOURCE_SCRIPT = map(Path, sys.argv[1:3])
STRINGS = Path(__file__).resolve().parents[2] / "resources/strings.inc"

SYSTEM_DLLS = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "user32.dll"}
RT_DIALOG, RT_STRING, RT_HTML = 5, 6, 23


def key_of(word):
    return int(word) if word.isdigit() else word.upper()


def symbols_of(image):
    """The COFF symbol table that the linker leaves in the file: (name, section number counted from
    1, offset in that section, whether it names a function) for each symbol."""
    data = image.__data__
    start, count = image.FILE_HEADER.PointerToSymbolTable, image.FILE_HEADER.NumberOfSymbols
    strings = start + 18 * count
    index = 0
    while index < count:
        name, offset, section, kind, _, extra = struct.unpack_from("<8sIhHBB", data,
                                                                   start + 18 * index)
        if name.startswith(b"\0\0\0\0"):
            at = strings + struct.unpack_from("<I", name, 4)[0]
            name = data[at:data.find(b"\0", at)]
        yield name.rstrip(b"\0").decode(), section, offset, kind & 0xF0 == 0x20
        index += 1 + extra


def leb128(data, at, signed=False):
    """The number at `at` and the position behind it."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value - (1 << shift if signed and byte & 0x40 else 0), at


PC_RELATIVE_SIGNED_32 = 0x1B


def unwind_entries(section):
    """Walks the unwind tables, an .eh_frame section: (offset in the section, address of the code
    that it describes) for each frame description, and (offset, None) for each zero length, which
    ends a table for the unwinder."""
    data = section.get_data()[:section.Misc_VirtualSize]
    encodings = {}
    at = 0
    while at < len(data):
        length, = struct.unpack_from("<I", data, at)
        body = at + 4
        if length == 0:
            yield at, None
        elif (back := struct.unpack_from("<I", data, body)[0]) == 0:
            # A common part: version, augmentation, alignments, return register, augmentation data.
            version = data[body + 4]
            end = data.index(b"\0", body + 5)
            augmentation = data[body + 5:end].decode()
            _, p = leb128(data, end + 1)
            _, p = leb128(data, p, signed=True)
            p = p + 1 if version == 1 else leb128(data, p)[1]
            encodings[at] = None
            if augmentation.startswith("z"):
                p = leb128(data, p)[1]
                for letter in augmentation[1:]:
                    if letter == "R":
                        encodings[at] = data[p]
                    p += {"R": 1, "L": 1, "P": 5}[letter]
        else:
            encoding = encodings[body - back]
            if encoding != PC_RELATIVE_SIGNED_32:
                raise ValueError(f"code addresses of encoding {encoding} at {at:#x}")
            start, = struct.unpack_from("<i", data, body + 4)
            yield at, section.VirtualAddress + body + 4 + start
        at = body + length


class Dll(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.image = pefile.PE(DLL)
        cls.resources = {}
        cls.strings = {}
        for kind in cls.image.DIRECTORY_ENTRY_RESOURCE.entries:
            for entry in kind.directory.entries:
                data = entry.directory.entries[0].data.struct
                key = tuple(str(e.name) if e.name else e.id for e in (kind, entry))
                cls.resources[key] = cls.image.get_data(data.OffsetToData, data.Size)
                if kind.id == RT_STRING:
                    cls.strings.update(entry.directory.strings)

    def test_is_a_relocatable_pe32_dll_for_i386(self):
        self.assertTrue(self.image.FILE_HEADER.IMAGE_FILE_DLL)
        self.assertEqual(self.image.FILE_HEADER.Machine, 0x14C)
        self.assertEqual(self.image.OPTIONAL_HEADER.Magic, 0x10B)
        self.assertTrue(self.image.has_relocs())

    def test_exports_the_four_com_entry_points_undecorated(self):
        self.assertCountEqual(
            [symbol.name for symbol in self.image.DIRECTORY_ENTRY_EXPORT.symbols],
            [b"DllCanUnloadNow", b"DllGetClassObject", b"DllRegisterServer",
             b"DllUnregisterServer"])

    def test_imports_only_what_windows_has(self):
        imports = {entry.dll.decode().lower(): [symbol.name for symbol in entry.imports]
                   for entry in self.image.DIRECTORY_ENTRY_IMPORT}
        self.assertEqual(imports.keys() - SYSTEM_DLLS, set())
        self.assertNotIn(b"_set_invalid_parameter_handler", imports["msvcrt.dll"])

    def test_holds_each_listed_resource_to_the_byte(self):
        listed = re.findall(r'^([^#\s]+) (\S+) "(.*)"$', RESOURCE_SCRIPT.read_text(), re.MULTILINE)
        self.assertTrue(listed)
        for name, kind, file in listed:
            with self.subTest(kind=kind, name=name):
                key = (RT_HTML if kind == "HTML" else key_of(kind), key_of(name))
                self.assertEqual(self.resources[key], Path(file).read_bytes())

    # The DLL hands its unwind tables to the unwinder linked into it from the label below on, and
    # the unwinder reads them up to the first zero length. In a process that has the compiler's
    # shared run-time library loaded, an exception that meets a frame whose entry lies outside would
    # end the host. Only the C run-time's start-up code may have its entries elsewhere.
    def test_hands_over_the_unwind_entries_of_all_its_cpp_code_and_entry_points(self):
        symbols = list(symbols_of(self.image))
        self.assertTrue(symbols, "The DLL has no symbol table.")
        # A section's name in the image has no more than 8 characters.
        tables = next(s for s in self.image.sections if s.Name.rstrip(b"\0") == b".eh_fram")
        labels = [(section, offset) for name, section, offset, _ in symbols
                  if name == "_stratify_unwind_tables"]
        self.assertEqual(len(labels), 1, "The DLL hands over no unwind tables.")
        section, label = labels[0]
        self.assertEqual(self.image.sections[section - 1], tables)

        functions = sorted((self.image.sections[section - 1].VirtualAddress + offset, name)
                           for name, section, offset, function in symbols if function)
        starts = [start for start, _ in functions]
        entries = list(unwind_entries(tables))
        end = next(at for at, code in entries if code is None and at >= label)
        exports = self.image.DIRECTORY_ENTRY_EXPORT.symbols
        entry_points = {"DllMain", *(symbol.name.decode() for symbol in exports)}

        def needs_tables(name):
            undecorated = name.removeprefix("_").partition(".")[0].partition("@")[0]
            return name.startswith("__Z") or undecorated in entry_points

        handed_over, left_out = [], []
        for at, code in entries:
            if code is not None:
                name = functions[bisect.bisect_right(starts, code) - 1][1]
                if needs_tables(name):
                    (handed_over if label <= at < end else left_out).append(name)
        if left_out:
            self.fail(f"{len(left_out)} unwind entries lie outside the tables handed over, "
                      f"those of {', '.join(left_out)}")
        self.assertTrue("_DllRegisterServer@0" in handed_over, "The tables handed over are empty.")

    def test_holds_the_string_table_and_the_dialog(self):
        listed = re.findall(r'^STRATIFY_STRING\((\d+), "(.*)"\)', STRINGS.read_text(), re.MULTILINE)
        self.assertEqual(self.strings, {int(number): text for number, text in listed})
        self.assertIn(RT_DIALOG, [kind for kind, _ in self.resources])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
