#pragma once
// The pictures of the data set, drawn here: the wheel-look icons of the
// catalogue and the two logos of the credits page.

#include "data_files.hpp"
#include "wheel_looks.hpp"

namespace gamedata {

// A 38 x 38 icon of a rim design in a finish (the size the car page shows).
Bytes wheel_icon_png(const WheelDesign& design, const WheelFinish& finish);

// data/credits/yelk_logo.png: the product's logo, 256 x 96.
Bytes product_logo_png();
// data/credits/quorel_logo.png: the partner's mark, 200 x 80, drawn dark for
// the light card it stands on.
Bytes partner_logo_png();

}  // namespace gamedata
