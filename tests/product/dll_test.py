"""Reads the 32-bit DLL as the Windows loader would: what the tests under Wine cannot see, as what
it imports and that it can be moved.

usage: dll_test.py DLL RESOURCE-SCRIPT
"""

import re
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

    def test_holds_the_string_table_and_the_dialog(self):
        listed = re.findall(r'^STRATIFY_STRING\((\d+), "(.*)"\)', STRINGS.read_text(), re.MULTILINE)
        self.assertEqual(self.strings, {int(number): text for number, text in listed})
        self.assertIn(RT_DIALOG, [kind for kind, _ in self.resources])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
