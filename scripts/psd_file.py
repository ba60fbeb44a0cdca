"""Writes 8-bit, run-length encoded PSD files, for the sample document and the benchmark."""

import re
import struct
from dataclasses import dataclass

import numpy as np

RGB, CMYK = 3, 4
TRANSPARENCY, MASK = -1, -2
OPEN_GROUP, GROUP_END = 1, 3
RLE = b"\0\1"
MAX_PACKET = 128
REPEAT = re.compile(rb"(.)\1\1\1{0,125}", re.DOTALL)


def sized(data, alignment=1):
    data += bytes(-len(data) % alignment)
    return struct.pack(">I", len(data)) + data


def literal_packets(data):
    pieces = (data[at:at + MAX_PACKET] for at in range(0, len(data), MAX_PACKET))
    return b"".join(bytes([len(piece) - 1]) + piece for piece in pieces)


def pack_bits(row):
    packed, done = b"", 0
    for repeat in REPEAT.finditer(row):
        packed += literal_packets(row[done:repeat.start()])
        packed += struct.pack("bc", 1 - len(repeat[0]), repeat[1])
        done = repeat.end()
    return packed + literal_packets(row[done:])


class Plane:
    """One channel, from a two-dimensional array of bytes. It is packed once, however often used."""

    def __init__(self, samples):
        self.height, self.width = samples.shape
        rows = [pack_bits(row.tobytes()) for row in samples]
        self.row_sizes = struct.pack(f">{len(rows)}H", *map(len, rows))
        self.rows = b"".join(rows)


def image_data(*planes):
    return b"".join([RLE, *(p.row_sizes for p in planes), *(p.rows for p in planes)])


def block(key, data):
    return b"8BIM" + key + sized(data, alignment=4)


@dataclass
class Layer:
    """`planes` are the transparency and then the colours. A mask covers the same area."""

    name: str
    planes: list
    left: int = 0
    top: int = 0
    mask: Plane = None
    opacity: int = 255
    blend: bytes = b"norm"
    blocks: bytes = b""

    def encode(self):
        """Answers the layer's record and its channel data."""
        width, height = self.planes[0].width, self.planes[0].height
        bounds = struct.pack(">4i", self.top, self.left, self.top + height, self.left + width)
        channels = {i: image_data(plane) for i, plane in enumerate(self.planes, TRANSPARENCY)}
        if self.mask:
            channels[MASK] = image_data(self.mask)
        name = bytes([len(self.name)]) + self.name.encode("ascii")
        extra = (sized(bounds + bytes(4) if self.mask else b"") + sized(b"") +
                 name + bytes(-len(name) % 4) + self.blocks)
        record = (bounds + struct.pack(">H", len(channels)) +
                  b"".join(struct.pack(">hI", i, len(data)) for i, data in channels.items()) +
                  b"8BIM" + self.blend + bytes([self.opacity, 0, 0, 0]) + sized(extra))
        return record, b"".join(channels.values())


def group(name, layers):
    """RGB layers between the two dividers that make them a group."""
    def divider(name, section):
        return Layer(name, [Plane(np.empty((0, 0)))] * 4,
                     blocks=block(b"lsct", struct.pack(">I", section) + b"8BIMpass"))

    return [divider("</Layer group>", GROUP_END), *layers, divider(name, OPEN_GROUP)]


def document(composite, layers=()):
    """A whole file. `composite` has three planes for RGB or four for CMYK; `layers` go upwards."""
    mode = {3: RGB, 4: CMYK}[len(composite)]
    header = struct.pack(">4sH6xHIIHH", b"8BPS", 1, len(composite), composite[0].height,
                         composite[0].width, 8, mode)
    section = b""
    if layers:
        records, channels = zip(*(layer.encode() for layer in layers))
        info = b"".join([struct.pack(">h", len(layers)), *records, *channels])
        section = sized(info, alignment=4) + sized(b"")
    return header + sized(b"") + sized(b"") + sized(section) + image_data(*composite)


def engine_data(value):
    match value:
        case dict():
            members = (b"/%s %s\n" % (key.encode(), engine_data(v)) for key, v in value.items())
            return b"<<\n" + b"".join(members) + b">>"
        case list():
            return b"[ " + b" ".join(map(engine_data, value)) + b" ]"
        case str():
            return b"(\xfe\xff" + re.sub(rb"[()\\]", rb"\\\g<0>", value.encode("utf-16be")) + b")"
        case _:
            return str(value).lower().encode()


# The members of a style run as an exported text layer writes them, before its own size, font and
# colour.
EXPORTED_STYLE = {
    "Font": 1, "FontSize": 23.99999, "FauxBold": False, "FauxItalic": False, "AutoLeading": True,
    "Leading": 28.79999, "HorizontalScale": 1.0, "VerticalScale": 1.0, "Tracking": 0,
    "AutoKerning": True, "Kerning": 0, "BaselineShift": 0.0, "FontCaps": 0, "FontBaseline": 0,
    "Underline": False, "Strikethrough": False, "Ligatures": True, "DLigatures": False,
    "BaselineDirection": 1, "Tsume": 0.0, "StyleRunAlignment": 2, "Language": 0, "NoBreak": False,
    "FillColor": {"Type": 1, "Values": [1.0, 0.0, 0.0, 0.0]},
    "StrokeColor": {"Type": 1, "Values": [1.0, 0.0, 0.0, 0.0]},
    "FillFlag": True, "StrokeFlag": False, "FillFirst": False, "YUnderline": 1, "OutlineWidth": 1.0,
}


def story(font, paragraphs, base_style):
    def run_list(runs):
        return {"RunArray": [sheet for _, sheet in runs],
                "RunLengthArray": [len(text) for text, _ in runs]}

    def style(size, colour):
        values = [1.0, *(round(value / 255, 5) for value in colour)]
        return {"StyleSheetData": {**base_style, "Font": 0, "FontSize": float(size),
                                   "FillColor": {"Type": 1, "Values": values}}}

    lines = ["".join(text for text, _, _ in paragraph) for paragraph in paragraphs]
    left_aligned = {"ParagraphSheet": {"DefaultStyleSheet": 0, "Properties": {"Justification": 0}}}
    styles = [(text, {"StyleSheet": style(size, colour)})
              for paragraph in paragraphs for text, size, colour in paragraph]
    resources = {"TheNormalStyleSheet": 0,
                 "StyleSheetSet": [{"Name": "Normal", **style(12, (0, 0, 0))}],
                 "FontSet": [{"Name": font, "Script": 0, "FontType": 1, "Synthetic": 0}]}
    return {"EngineDict": {"Editor": {"Text": "".join(lines)},
                           "ParagraphRun": run_list([(line, left_aligned) for line in lines]),
                           "StyleRun": run_list(styles)},
            "ResourceDict": resources,
            "DocumentResources": resources}


def unicode_string(text):
    units = (text + "\0").encode("utf-16be")
    return struct.pack(">I", len(units) // 2) + units


def descriptor(class_id, items):
    def name(text):
        return bytes(4) + text if len(text) == 4 else sized(text)

    return (struct.pack(">I", 16) + unicode_string("") + name(class_id) +
            struct.pack(">I", len(items)) + b"".join(name(key) + v for key, v in items.items()))


def type_tool_block(x, y, font, paragraphs, base_style=None):
    """Makes a layer a text layer whose first baseline starts at (x, y).

    A paragraph is a list of runs (text, size, RGB colour), and its last text ends in a return.
    Each run's style holds the members of `base_style` beside its own size, font and colour.
    """
    data = story(font, paragraphs, base_style or {})
    text = data["EngineDict"]["Editor"]["Text"].removesuffix("\r")
    items = {b"Txt ": b"TEXT" + unicode_string(text),
             b"EngineData": b"tdta" + sized(b"\n\n" + engine_data(data))}
    warp = {b"warpStyle": b"enum" + sized(b"warpStyle") + sized(b"warpNone")}
    return block(b"TySh", struct.pack(">H6d", 1, 1, 0, 0, 1, x, y) +
                 struct.pack(">H", 50) + descriptor(b"TxLr", items) +
                 struct.pack(">H", 1) + descriptor(b"warp", warp) + bytes(16))
