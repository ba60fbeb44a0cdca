#include "native/fixed_matrix.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/numeric.h"

namespace stratify {
namespace {

constexpr int kFractionBits = 16;
constexpr int64_t kHalf = kFixedOne.raw / 2;
constexpr int32_t kHalfTurnDegrees = 180;
constexpr Fixed16 kFixedPi{205887};

int32_t Wrap(int64_t value) { return static_cast<int32_t>(value); }

double Radians(Fixed16 degrees) { return ToDouble(degrees) / kHalfTurnDegrees * std::numbers::pi; }

Fixed16 Degrees(Fixed16 radians) {
  const Fixed16 scaled = radians * Fixed16{kHalfTurnDegrees * kFixedOne.raw};
  return ToFixed16(static_cast<double>(scaled.raw) / kFixedPi.raw);
}

Fixed16 Sum(Fixed16 x, Fixed16 y) { return {Wrap(int64_t{x.raw} + y.raw)}; }

// p x + q y, rounded once. The sum is unsigned because two extreme products overflow 63 bits.
int32_t Combine(Fixed16 p, int32_t x, Fixed16 q, int32_t y) {
  const uint64_t sum =
      static_cast<uint64_t>(int64_t{p.raw} * x + kHalf) + static_cast<uint64_t>(int64_t{q.raw} * y);
  return static_cast<int32_t>(sum >> kFractionBits);
}

}  // namespace

void Fixed16::Sine() { *this = ToFixed16(std::sin(Radians(*this))); }

void Fixed16::Cosine() { *this = ToFixed16(std::cos(Radians(*this))); }

Fixed16 ToFixed16(double value) {
  return {TruncateSaturated<int32_t>(std::nearbyint(value * kFixedOne.raw))};
}

Fixed16 operator*(Fixed16 x, Fixed16 y) {
  return {Wrap((int64_t{x.raw} * y.raw + kHalf) >> kFractionBits)};
}

FixedMatrix::FixedMatrix(Fixed16 degrees) : kind_(Kind::Rotation), angle_(degrees) {
  Fixed16 sine = degrees;
  Fixed16 cosine = degrees;
  sine.Sine();
  cosine.Cosine();
  components_ = {cosine, sine, {-sine.raw}, cosine, 0, 0};
}

FixedMatrix::FixedMatrix(Fixed16 a, Fixed16 b, Fixed16 c, Fixed16 d, int32_t e, int32_t f)
    : components_{a, b, c, d, e, f}, kind_(Kind::General) {}

void FixedMatrix::Multiply(const FixedMatrix& next) {
  const auto [a, b, c, d, e, f] = components_;
  const Components m = next.components_;
  *this = FixedMatrix(Sum(a * m.a, b * m.c), Sum(a * m.b, b * m.d), Sum(c * m.a, d * m.c),
                      Sum(c * m.b, d * m.d), Combine(m.a, e, m.c, f), Combine(m.b, e, m.d, f));
  Translate(m.e, m.f);
}

void FixedMatrix::Translate(int32_t dx, int32_t dy) {
  components_.e = Wrap(int64_t{components_.e} + dx);
  components_.f = Wrap(int64_t{components_.f} + dy);
}

void FixedMatrix::Compose(Fixed16 scale, Fixed16 aspect, Fixed16 rotation, Fixed16 shear,
                          int32_t tx, int32_t ty) {
  const Fixed16 magnitude{Wrap(std::abs(int64_t{scale.raw}))};
  const Fixed16 slant = ToFixed16(std::tan(ToDouble(shear)));
  *this = FixedMatrix(magnitude * aspect, {}, scale * slant, scale, 0, 0);
  Multiply(FixedMatrix(Degrees(rotation)));
  Translate(tx, ty);
}

}  // namespace stratify
