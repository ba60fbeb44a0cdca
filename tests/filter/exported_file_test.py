"""Has an independent reader, psd-tools, read what the filter exports.

usage: exported_file_test.py [EMULATOR] HOST
"""

import io
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from PIL import Image
from psd_tools import PSDImage
from psd_tools.constants import BlendMode, Resource

HOST = sys.argv[1:]
UP, DOWN, END_OF_FILE, LAYER, PAGE_INFO, LAYER_DETAILS = 0, 1, 3, 43, 45, 48
THUMBNAIL, BITMAP_PNG, FLAT_TRANSPARENCY, BITMAP_OBJECT, RESOLUTION = 62, 68, 166, 198, 4433
RGB_COLOUR, COLOUR_REF, FONT, STORY, PARAGRAPH, TEXT, PARAGRAPH_END = 50, 150, 2000, 2100, 2200, 2201, 2203
ALIGN_CENTRE, FONT_SIZE, TYPEFACE, BOLD = 2903, 2906, 2907, 2908
MULTIPLY = 2
PIXEL = 500  # Millipoints, at the 144 dpi of these documents.


def name(text):
    return (text + "\0").encode("utf-16le")


def encoded(image, file_format):
    file = io.BytesIO()
    image.save(file, file_format)
    return file.getvalue()


def picture(width, height):
    """Rows that are flat on the left and vary on the right, in all four channels."""
    image = Image.new("RGBA", (width, height))
    image.putdata([(max(x, 80), y, 200, 255 - max(x, 5)) for y in range(height) for x in range(width)])
    return image


class Document:
    """A native record stream as the host renders it, from the bottom layer up."""

    def __init__(self, width, height):
        self.height = height
        self.records = []
        self.add(RESOLUTION, struct.pack("<d", 72000 / PIXEL))
        self.add(PAGE_INFO, struct.pack("<4IB", width * PIXEL, height * PIXEL, 0, 0, 2))

    def add(self, tag, data=b"", children=()):
        """Answers the record's number. Each child is a tuple of this function's arguments."""
        self.records.append(struct.pack("<II", tag, len(data)) + data)
        number = len(self.records)
        if children:
            for child in [(DOWN,), *children, (UP,)]:
                self.add(*child)
        return number

    def point(self, x, y):
        return struct.pack("<2i", x * PIXEL, (self.height - y) * PIXEL)

    def add_layer(self, path, *content, visible=True):
        self.add(LAYER, children=[(LAYER_DETAILS, bytes([4 + visible]) + name(path)), *content])

    def bitmap(self, image, x, y, *attributes):
        """Defines the bitmap and answers the object that shows it."""
        *colours, alpha = image.split()
        native = Image.merge("RGBA", [*colours, alpha.point(lambda opacity: 255 - opacity)])
        number = self.add(BITMAP_PNG, name("bitmap") + encoded(native, "PNG"))
        return BITMAP_OBJECT, self.point(x, y) + bytes(24) + struct.pack("<i", number), attributes

    def export(self, *options):
        self.add(END_OF_FILE)
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, "in").write_bytes(b"TARN\xa3\xa3\r\n" + b"".join(self.records))
            subprocess.run([*HOST, "export", *options, "in", "out.psd"], cwd=folder, check=True)
            return PSDImage.open(Path(folder, "out.psd"))


def outline(group):
    return [(layer.name, outline(layer)) if layer.is_group() else layer.name for layer in group]


class ExportedFile(unittest.TestCase):
    def assert_white_canvas(self, psd, size):
        self.assertEqual(psd.size, size)
        self.assertEqual(psd.topil().getcolors(), [(size[0] * size[1], (255, 255, 255))])

    def test_layers_groups_and_thumbnail(self):
        image = picture(200, 7)
        document = Document(300, 100)
        document.add(THUMBNAIL, encoded(Image.new("RGB", (16, 12)), "JPEG"))
        half_multiply = (FLAT_TRANSPARENCY, bytes([127, MULTIPLY]))
        document.add_layer("Outer\\Inner\\\u65e5\u672c\u8a9e", document.bitmap(image, -3, 95, half_multiply))
        document.add_layer("Outer\\a\\\\b", document.bitmap(picture(1, 1), 0, 0), visible=False)
        document.add_layer("Empty")
        psd = document.export("--whole-page")

        self.assert_white_canvas(psd, (300, 100))
        self.assertEqual(psd.image_resources.get_data(Resource.RESOLUTION_INFO).horizontal, 144 << 16)
        self.assertEqual(psd.thumbnail().size, (16, 12))
        self.assertEqual(outline(psd), [("Outer", [("Inner", ["\u65e5\u672c\u8a9e"]), "a\\b"]), "Empty"])
        self.assertEqual([(layer.visible, layer.opacity) for layer in psd.descendants()],
                         [(True, 255), (True, 255), (True, 128), (False, 255), (True, 255)])
        layer = psd[0][0][0]
        self.assertEqual((layer.bbox, layer.blend_mode), ((-3, 95, 197, 102), BlendMode.MULTIPLY))
        self.assertEqual(layer.topil().tobytes(), image.tobytes())

    def test_cropping_with_the_bottom_layer_in_a_group(self):
        document = Document(300, 100)
        document.add_layer("Group\\a", document.bitmap(picture(20, 20), 10, 20))
        document.add_layer("b", document.bitmap(picture(10, 10), 50, 5))
        psd = document.export()

        self.assert_white_canvas(psd, (50, 35))
        self.assertEqual([psd[0][0].bbox, psd[1].bbox], [(0, 15, 20, 35), (40, 0, 50, 10)])

    def test_a_text_layer_moves_with_the_crop(self):
        text = "(a\\b) \u0129\u5c28\U0001f600"
        document = Document(300, 100)
        document.add_layer("Picture", document.bitmap(picture(20, 20), 10, 20))
        font = len(document.records) + 6  # Behind the layer's three records and the story's two.
        style = [(TYPEFACE, struct.pack("<i", font)), (BOLD,), (FONT_SIZE, struct.pack("<i", 12250)),
                 (COLOUR_REF, struct.pack("<i", font + 1))]
        document.add_layer("Group\\Caption", (STORY, document.point(48, 64) + bytes(4), [
            (FONT, 2 * name("Arial") + bytes(10)),
            (RGB_COLOUR, bytes([255, 51, 0])),
            (PARAGRAPH, b"", [(ALIGN_CENTRE,), (TEXT, text.encode("utf-16le"), style), (PARAGRAPH_END,)])]))
        layer = document.export()[1][0]

        self.assertEqual((layer.kind, layer.name, layer.opacity), ("type", "Caption", 255))
        self.assertEqual(layer.transform, (1, 0, 0, 1, 38, 44))
        engine = layer.engine_dict
        self.assertEqual(engine["Editor"]["Text"].value, text + "\r")
        # psd-tools leaves the two halves of a surrogate pair apart.
        self.assertEqual(layer.text.encode("utf-16-le", "surrogatepass"), text.encode("utf-16-le"))
        self.assertEqual([list(engine[kind]["RunLengthArray"]) for kind in ("StyleRun", "ParagraphRun")], [[11], [11]])
        self.assertEqual(engine["ParagraphRun"]["RunArray"][0]["ParagraphSheet"]["Properties"]["Justification"], 2)
        run = engine["StyleRun"]["RunArray"][0]["StyleSheet"]["StyleSheetData"]
        self.assertEqual(layer.resource_dict["FontSet"][run["Font"]]["Name"].value, "Arial-BoldMT")
        self.assertEqual((run["FontSize"], list(run["FillColor"]["Values"])), (24.5, [1, 1, 0.2, 0]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
