"""Runs the stand-in host as a user would.

usage: command_line_test.py [EMULATOR] HOST
"""

import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from psd_tools import PSDImage
from psd_tools.constants import BlendMode

HOST = sys.argv[1:]
NAME = "caf\u00e9 \u65e5\U0001f600"
MAGIC = b"TARN\xa3\xa3\r\n"
SAMPLE = Path(__file__).resolve().parents[2] / "examples/sample.psd"


def record(tag, data=b""):
    return struct.pack("<II", tag, len(data)) + data


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))

    def write(self, name, content):
        (self.folder / name).write_bytes(content)
        return name

    def files(self):
        return {file.name: file.read_bytes() for file in self.folder.iterdir()}

    def run_host(self, *arguments):
        done = subprocess.run([*HOST, *arguments], cwd=self.folder, capture_output=True)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def test_wrong_usage_exits_with_2_and_the_usage(self):
        for line in ["", "convert a b", "identify", "identify a b", "list --dialog a", "import a",
                     "import a b c", "import --whole-page a b", "import --loud a b",
                     "import a b --dpi", "import --dpi 96x a b", "export --dpi nan a b",
                     "export --dialog --whole-page a b"]:
            with self.subTest(line):
                code, out, err = self.run_host(*line.split())
                self.assertEqual((code, out), (2, ""))
                self.assertRegex(err, "^usage: stratify-host")

    def test_identify_prints_the_score(self):
        self.assertEqual(self.run_host("identify", self.write(NAME, b"8BPS")), (0, "10\n", ""))
        self.assertEqual(self.run_host("identify", self.write("a", b"8BPX")), (0, "0\n", ""))
        self.assertEqual(self.run_host("identify", "missing"), (0, "0\n", ""))

    def test_a_failure_exits_with_1_and_leaves_the_files_as_they_were(self):
        self.write("junk", b"neither format")
        self.write("older", b"work")
        before = self.files()
        for line in ["import missing older", "import --dpi 72.5 junk new", "import junk junk",
                     "import junk nowhere/new", "export missing older", "export junk older",
                     "export --whole-page junk new", "list missing", "list junk", "list ."]:
            with self.subTest(line):
                code, out, err = self.run_host(*line.split())
                self.assertEqual((code, out), (1, ""))
                self.assertRegex(err, r"^stratify-host: \w.*\n$")
                self.assertEqual(self.files(), before)

    def test_list_prints_the_tree_and_fails_where_it_breaks_off(self):
        records = MAGIC + record(40) + record(1) + record(99999, b"abc") + record(0) + record(0)
        tree = ("TagDocument (40) #1\n"
                "TagDown (1) #2\n"
                "  unknown (99999) #3, size 3\n"
                "TagUp (0) #4\n"
                "TagUp (0) #5\n")
        self.assertEqual(self.run_host("list", self.write(NAME, records + record(3))), (0, tree, ""))
        self.assertEqual(self.run_host("list", self.write(NAME, records))[:2], (1, tree))

    def test_the_sample_imports_and_exports(self):
        self.write("sample.psd", SAMPLE.read_bytes())
        self.assertEqual(self.run_host("import", "sample.psd", "stream"), (0, "", ""))
        self.assertEqual(self.run_host("export", "stream", "back.psd"), (0, "", ""))
        for file in ["sample.psd", "back.psd"]:
            with self.subTest(file):
                background, shapes, title = PSDImage.open(self.folder / file)
                (sun,) = shapes
                self.assertEqual((background.size, shapes.name), ((320, 200), "Shapes"))
                self.assertEqual((sun.name, sun.bbox, sun.opacity, sun.blend_mode),
                                 ("Sun", (100, 16, 220, 136), 204, BlendMode.MULTIPLY))
                self.assertEqual(title.engine_dict["Editor"]["Text"].value, "Stratify\r")

    def test_messages_are_utf8(self):
        self.assertEqual(self.run_host("list", NAME)[2], f"stratify-host: Cannot open {NAME}\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
