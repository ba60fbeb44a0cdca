"""Builds the C++ of README.md as a host's developer would, so that the page stays true: each
example is compiled for 32-bit Windows with the repository's folders on the include path, and
linked into a DLL with the system libraries that the page names.

usage: readme_example_test.py COMPILER
"""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

COMPILER = sys.argv[1]
ROOT = Path(__file__).resolve().parents[2]
README = ROOT / "README.md"
LIBRARIES = ["ole32", "oleaut32", "uuid"]


def examples():
    text = README.read_text(encoding="utf-8")
    return re.findall(r"^```cpp\n(.*?)^```$", text, re.MULTILINE | re.DOTALL)


class ReadmeExample(unittest.TestCase):
    def test_names_what_to_link(self):
        text = " ".join(README.read_text(encoding="utf-8").split())
        self.assertIn("links with ole32, oleaut32 and uuid", text)

    def test_compiles_and_links(self):
        found = examples()
        self.assertTrue(found, "README.md shows no C++")
        for number, code in enumerate(found, 1):
            with self.subTest(example=number), tempfile.TemporaryDirectory() as folder:
                source = Path(folder) / "example.cpp"
                source.write_text(code, encoding="utf-8")
                build = subprocess.run(
                    [COMPILER, "-std=c++20", "-Wall", "-Wextra", "-Werror", f"-I{ROOT}",
                     f"-I{ROOT / 'platform/win32/include'}", "-shared", "-o",
                     str(Path(folder) / "example.dll"), str(source),
                     *(f"-l{library}" for library in LIBRARIES)],
                    capture_output=True, text=True, check=False)
                self.assertEqual(build.returncode, 0, build.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
