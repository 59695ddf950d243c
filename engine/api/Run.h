#pragma once

#include "engine/api/Converter.h"
#include "engine/kit/Status.h"

namespace engine::api {

// One conversion run: resolves the depths, then hands the instance to the writer of its format.
// Ok when every output asked for was written; an instance without inputs asks for none.
kit::Status RunConversion(CImgConverter& converter);

}  // namespace engine::api
