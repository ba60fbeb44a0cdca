#pragma once

#include <cstdint>

namespace stratify {

// A signed 16.16 fixed-point number.
struct Fixed16 {
  int32_t raw = 0;

  // Replace an angle in degrees by its sine or its cosine.
  void Sine();
  void Cosine();

  bool operator==(const Fixed16&) const = default;
};

inline constexpr Fixed16 kFixedOne{0x10000};

// The nearest Fixed16, halves going to the even one. The nearer limit for a value beyond the range,
// 0 for NaN.
Fixed16 ToFixed16(double value);

constexpr double ToDouble(Fixed16 value) { return static_cast<double>(value.raw) / kFixedOne.raw; }

// The product, halves going up. It wraps where it does not fit.
Fixed16 operator*(Fixed16 x, Fixed16 y);

// A transform that takes (x, y) to (a x + c y + e, b x + d y + f). What does not fit wraps.
class FixedMatrix {
 public:
  enum class Kind { Identity = 0, Rotation = 2, General = 5 };

  FixedMatrix() = default;
  explicit FixedMatrix(Fixed16 degrees);
  FixedMatrix(Fixed16 a, Fixed16 b, Fixed16 c, Fixed16 d, int32_t e, int32_t f);

  // Becomes this transform followed by `next`.
  void Multiply(const FixedMatrix& next);

  void Translate(int32_t dx, int32_t dy);

  // Becomes a scaling with a shear, then a rotation, then a translation. Both angles are in
  // radians. A negative scale mirrors y alone.
  void Compose(Fixed16 scale, Fixed16 aspect, Fixed16 rotation, Fixed16 shear, int32_t tx,
               int32_t ty);

  struct Components {
    Fixed16 a = kFixedOne, b, c, d = kFixedOne;
    int32_t e = 0, f = 0;

    bool operator==(const Components&) const = default;
  };
  Components GetComponents() const { return components_; }

  Kind GetKind() const { return kind_; }

  // The degrees of a Rotation, else 0.
  Fixed16 GetAngle() const { return angle_; }

 private:
  Components components_;
  Kind kind_ = Kind::Identity;
  Fixed16 angle_;
};

}  // namespace stratify
