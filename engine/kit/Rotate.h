#pragma once

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

// Exact quarter turns.
Status RotateRight(Image& image);  // clockwise
Status RotateLeft(Image& image);   // counter-clockwise

// Turns the picture clockwise by any angle in degrees, nearest source pixel. The canvas grows to
// the turned bounding box; positions with no source pixel take the first stored pixel's value.
Status Rotate(Image& image, float angleDegrees);

// 0: nothing; 90: a right turn; 180: two right turns; 270: a left turn; anything else:
// Rotate(angle).
Status RotationStep(Image& image, int angle);

}  // namespace engine::kit
