/*
 * Works out where a page's stamp must be drawn so that the later turn of the image leaves it in
 * the asked corner, and tells the renderer.
 */
#include "worker/PageStamp.h"

#include "job/StampNumbers.h"

namespace worker {

StampPlace PlaceStamp(int corner, int angle) {
    // Corner 2 at 90 degrees is drawn at corner 1; corner 0 gives -1, which the added 4 brings
    // round to 3.
    const int turns = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 3 : 0;
    // A clockwise quarter turn takes each corner to the next one clockwise.
    return StampPlace{((corner - turns) % 4 + 4) % 4, turns};
}

bool StampPage(render::bridge::RenderBridge& renderer, const job::protocol::Request& request,
               int page, const settings::ConvertSettings& settings, std::string* why) {
    const size_t at = static_cast<size_t>(page - request.first);
    // A page without an entry still makes the call, with empty text.
    const std::string text = at < request.stamps.size() ? request.stamps[at] : std::string();
    const StampPlace place =
        PlaceStamp(job::StampCornerOf(settings.stampAt).value_or(2), settings.angle);
    if (renderer.SetStamp(text, place.corner, place.turns) < 0) {
        *why = "page " + std::to_string(page) + " could not be stamped: " +
               renderer.LastErrorText();
        return false;
    }
    return true;
}

}  // namespace worker
