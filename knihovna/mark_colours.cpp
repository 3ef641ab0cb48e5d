/*
 * Hands out one of two fixed colour sets, built once, by reference.
 */
#include "knihovna/mark_colours.h"

namespace pelikor::knihovna {

const MarkColours& MarkColoursOn(const QColor& ground) {
  static const MarkColours light{{255, 221, 153}, {173, 205, 255}, {176, 0, 0}, {0, 110, 0}};
  static const MarkColours dark{{110, 80, 20}, {40, 70, 120}, {255, 120, 120}, {110, 210, 110}};
  // HSL lightness runs 0 to 255: 127 takes dark, 128 light.
  return ground.lightness() < 128 ? dark : light;
}

}  // namespace pelikor::knihovna
