#include "export/picture/color_index.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace karvel::picture {
namespace {

// Indices 10 to 249 run round the colour wheel in 24 hues, 15 degrees
// apart; within each run of ten, the even indices are the full colour at
// five brightnesses and the odd ones the same with half the saturation.
// 250 to 255 are greys from dark to white.
Rgb wheel_color(int index) {
  constexpr double kValue[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
  const double hue = (index / 10 - 1) * 15.0;
  const int step = index % 10;
  const double value = kValue[step / 2];
  const double saturation = (step % 2 == 0) ? 1.0 : 0.5;
  const double sector = hue / 60.0;
  const int i = static_cast<int>(sector);
  const double f = sector - i;
  const double p = value * (1.0 - saturation);
  const double q = value * (1.0 - saturation * f);
  const double t = value * (1.0 - saturation * (1.0 - f));
  double r = 0, g = 0, b = 0;
  switch (i % 6) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
  }
  // The table's values are cut, not rounded (half brightness is 127).
  auto byte = [](double c) { return static_cast<std::uint8_t>(std::floor(c * 255.0 + 1e-9)); };
  return {byte(r), byte(g), byte(b)};
}

std::array<Rgb, 256> make_table() {
  std::array<Rgb, 256> table{};
  const Rgb first[10] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                         {0, 0, 255},     {255, 0, 255}, {0, 0, 0},     {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) table[i] = first[i];
  for (int i = 10; i < 250; ++i) table[i] = wheel_color(i);
  const std::uint8_t greys[6] = {51, 80, 105, 130, 190, 255};
  for (int i = 0; i < 6; ++i) table[250 + i] = {greys[i], greys[i], greys[i]};
  return table;
}

}  // namespace

Rgb index_color(int index) {
  static const std::array<Rgb, 256> table = make_table();
  if (index < 1 || index > 255) index = 7;
  return table[index];
}

int write_hex(Rgb color, char* out) {
  constexpr char kDigits[] = "0123456789abcdef";
  out[0] = '#';
  const std::uint8_t parts[3] = {color.r, color.g, color.b};
  for (int i = 0; i < 3; ++i) {
    out[1 + 2 * i] = kDigits[parts[i] >> 4];
    out[2 + 2 * i] = kDigits[parts[i] & 15];
  }
  out[7] = '\0';
  return 7;
}

}  // namespace karvel::picture
