#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/codecs/PictureInput.h"
#include "engine/kit/Image.h"

namespace codectest {

// A 24-bit picture handed out as a row source, top row first, blue, green, red, that keeps
// what it was asked: the calls, the most rows one call asked for, and whether every call
// began where the last one ended (no row asked twice, none skipped). The call numbered
// `failAtCall` (from 1; 0 never) fails.
class PictureRows {
public:
    explicit PictureRows(const engine::kit::Image& picture, int failAtCall = 0)
        : picture_(picture), failAtCall_(failAtCall) {}

    engine::codecs::PixelInput Input() {
        engine::codecs::PixelInput input;
        input.width = picture_.Width();
        input.height = picture_.Height();
        input.pixelType = engine::codecs::kPixelsBgr24;
        input.source = &Give;
        input.context = this;
        return input;
    }

    int calls = 0;
    int rowsGiven = 0;
    int largestCall = 0;
    bool inOrder = true;

private:
    static int Give(void* context, int firstRow, int rowCount, unsigned char* rows,
                    ptrdiff_t stride) {
        auto& self = *static_cast<PictureRows*>(context);
        if (++self.calls == self.failAtCall_) {
            return 0;
        }
        self.inOrder = self.inOrder && firstRow == self.rowsGiven;
        self.rowsGiven += rowCount;
        self.largestCall = std::max(self.largestCall, rowCount);
        const engine::kit::Image& picture = self.picture_;
        for (int i = 0; i < rowCount; ++i) {
            std::memcpy(rows + ptrdiff_t(i) * stride,
                        picture.Row(picture.Height() - 1 - (firstRow + i)),
                        size_t(picture.Width()) * 3);
        }
        return 1;
    }

    const engine::kit::Image& picture_;
    int failAtCall_;
};

}  // namespace codectest
