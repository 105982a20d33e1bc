#pragma once
// Finds the elements of a raster picture that repeat one already drawn:
// the same look in the same place, to a sixteenth of a pixel. Drawn again
// they would change nothing a viewer can tell (a stroke over itself), yet
// a drawing that piles the same entities on one spot costs a full stroke
// each; the image canvas skips them.
//
// A repeat is skipped only while nothing that covers area (a fill, a wide
// stroke) has been drawn since its twin, as one could lie over the twin
// and the repeat would show again above it. Among hairlines and texts the
// order decides at most the pixels where two of them cross.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace karvel::picture {

// An element's identity: the look and the geometry in pixels, hashed.
class ElementKey {
 public:
  // Points are taken to pixels by x' = xx x + xy y + x0, y' = yx x + yy y + y0.
  struct ToPixels {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  };
  explicit ElementKey(const ToPixels& to_pixels) : m_(to_pixels) {}

  void add(std::uint64_t word);
  // A number as it shows in pixels (a length already scaled, an angle).
  void add(double value);
  void add_point(double x, double y);
  void add_vector(double x, double y);  // a direction or axis: no offset
  void add(std::string_view bytes);

  std::uint64_t first() const;
  std::uint64_t second() const;

 private:
  ToPixels m_;
  std::uint64_t a_ = 0x9E3779B97F4A7C15ull, b_ = 0xC2B2AE3D27D4EB4Full;
};

class RepeatFilter {
 public:
  // Whether the element of `key` repeats one drawn since the last element
  // that covers area; `covers_area` marks such an element, never skipped.
  // Remembers the element as drawn when it is not skipped.
  bool repeats(const ElementKey& key, bool covers_area) { return repeats(key.first(), key.second(), covers_area); }
  // The same by the key's two words.
  bool repeats(std::uint64_t first, std::uint64_t second, bool covers_area);

 private:
  struct Slot {
    std::uint64_t a = 0, b = 0;
    std::uint64_t drawn = 0;  // 0: empty
  };
  // Bounded: when half full, the table starts again empty (the next
  // repeats of what it held are drawn once more).
  static constexpr std::size_t kSlots = std::size_t{1} << 16;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint64_t count_ = 0;      // elements seen
  std::uint64_t last_area_ = 0;  // the last one that covers area
};

}  // namespace karvel::picture
