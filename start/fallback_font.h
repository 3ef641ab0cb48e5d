#pragma once

namespace pelikor::start {

// The window's layout is measured for Tahoma 8 pt. Where Tahoma is not
// installed, Wine's metric-compatible Tahoma (Debian's fonts-wine) is loaded
// in its place, so that no text is clipped; wider substitutes such as DejaVu
// Sans cut off the labels at the right edge.
void LoadTahomaFallback();

}  // namespace pelikor::start
