#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "native/conversion_dpi.h"
#include "native/fixed_matrix.h"

namespace stratify {
namespace {

using Six = std::array<int32_t, 6>;

Six Values(const FixedMatrix& matrix) {
  const auto [a, b, c, d, e, f] = matrix.GetComponents();
  return {a.raw, b.raw, c.raw, d.raw, e, f};
}

TEST(ConversionDpi, RoundsToTheNearestPixelOnBothSidesOfZero) {
  EXPECT_EQ(PixelsToMillipoints(100), 75000);
  EXPECT_EQ(MillipointsToPixels(375), 0.5);
  const std::pair<double, std::optional<int32_t>> cases[] = {
      {374, 0}, {375, 1}, {-375, 0}, {-376, -1}, {-750, -1}, {1e13, {}}, {NAN, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MillipointsToWholePixels(c.first), c.second) << c.first;
}

TEST(Fixed16, RoundsHalvesToEvenAndSaturates) {
  const std::pair<double, int32_t> cases[] = {
      {-1, -65536},       {0.5 / 65536, 0},       {1.5 / 65536, 2}, {2.5 / 65536, 2},
      {32768, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ToFixed16(c.first).raw, c.second) << c.first;
}

TEST(FixedMatrix, Rotates) {
  const FixedMatrix rotation(ToFixed16(30));
  EXPECT_EQ(Values(rotation), (Six{56756, 32768, -32768, 56756, 0, 0}));
  EXPECT_EQ(rotation.GetKind(), FixedMatrix::Kind::Rotation);
}

TEST(FixedMatrix, MultipliesInOrderAndRoundsTheTranslationOnce) {
  FixedMatrix matrix({0x10000}, {0x20000}, {0x30000}, {0x40000}, 1, 1);
  matrix.Multiply(FixedMatrix({0x8000}, {0x20000}, {0x8000}, {-0x10000}, 10, 20));
  EXPECT_EQ(Values(matrix), (Six{0x18000, 0, 0x38000, 0x20000, 11, 21}));

  const Fixed16 least{INT32_MIN};
  FixedMatrix extreme(least, least, least, least, INT32_MIN, INT32_MIN);
  extreme.Multiply(extreme);
  EXPECT_EQ(Values(extreme), (Six{0, 0, 0, 0, INT32_MIN, INT32_MIN}));
}

TEST(FixedMatrix, ComposesScaleShearRotationAndOffset) {
  const struct {
    int32_t scale, aspect, rotation, shear;
    Six expected;
  } cases[] = {
      {0x10000, 0x10000, 0, 0, {65536, 0, 0, 65536, 10, 20}},
      {-0x10000, 0x20000, 0, 0, {131072, 0, 0, -65536, 10, 20}},
      {0x10000, 0x10000, 102944, 0, {-1, 65536, -65536, -1, 10, 20}},
      {-0x20000, 0x10000, 0, 51472, {131072, 0, -131072, -131072, 10, 20}},
  };
  for (const auto& c : cases) {
    FixedMatrix matrix;
    matrix.Compose({c.scale}, {c.aspect}, {c.rotation}, {c.shear}, 10, 20);
    EXPECT_EQ(Values(matrix), c.expected);
  }
}

}  // namespace
}  // namespace stratify
