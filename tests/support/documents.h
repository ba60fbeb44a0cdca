#pragma once

// Small documents that between them take most of the paths of both roads.

#include "tests/support/bytes.h"

namespace stratify {

// A PSD file with a group whose end has pixels, a mask and both kinds of text, one of them without
// pixels.
Bytes LayeredPsd();

// A PSD file without layers, with a profile of its own.
Bytes ProfiledPsd();

Bytes CmykPsd();

// A record stream with a thumbnail, a group, transparency, a palette and a compressed section.
Bytes BitmapStream();

// A record stream with a story that ends and one that does not, which gives legacy text.
Bytes TextStream();

}  // namespace stratify
