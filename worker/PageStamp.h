#pragma once

#include <string>

#include "job/WorkerProtocol.h"
#include "render/bridge/RenderBridge.h"
#include "settings/ConvertSettings.h"

namespace worker {

// Where a stamp is drawn on the page as the renderer draws it, so that the engine's turn
// (90 clockwise, 270 anticlockwise) brings it to the asked corner of the image, upright.
struct StampPlace {
    int corner = 2;  // of the drawn page, clockwise from the top left
    int turns = 0;   // quarter turns anticlockwise of the text on the drawn page
};
// `corner`: of the written image, clockwise from the top left; `angle`: the settings' turn (any
// angle but 90, 180 and 270 leaves the stamp as for 0).
StampPlace PlaceStamp(int corner, int angle);

// Tells the renderer the stamp of page `page` of the window (none when the window has no
// stamps). False, with `why`, when the renderer refuses it.
bool StampPage(render::bridge::RenderBridge& renderer, const job::protocol::Request& request,
               int page, const settings::ConvertSettings& settings, std::string* why);

}  // namespace worker
