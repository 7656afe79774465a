/*
 * Computes where the picture lies in a window and maps window points back to screen pixels,
 * keeping no state. The start functions choose a size and view from the desktop area; frameRect
 * then places the picture in whatever size the window has, and toScreen inverts that placement for
 * the rectangle it is given.
 */
#include "platform/sdl/SdlView.h"

#include <algorithm>

namespace sdlview {
namespace {
constexpr int W = 640, H = 350;

Rect centred(int outW, int outH, int w, int h) {
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

// The largest rectangle of aspect aw:ah inside outW x outH.
Rect fitShape(int outW, int outH, int aw, int ah) {
    // Tries the full height first and falls back to the full width: 1000 x 900 at 4:3 would need
    // width 1200, so it becomes 1000 x 750.
    int h = outH;
    int w = static_cast<int>(static_cast<long long>(h) * aw / ah);
    if (w > outW) {
        w = outW;
        h = static_cast<int>(static_cast<long long>(w) * ah / aw);
    }
    return centred(outW, outH, std::max(w, 1), std::max(h, 1));
}
}  // namespace

int fittingScale(int w, int h) {
    return std::max(1, std::min(w / W, h / H));
}

StartSize startSize(int w, int h) {
    int s = fittingScale(w, h);
    if (s >= 2) return {W * s, H * s, Mode::Integer};
    // Reached when 1280 x 700 does not fit; an area of 1024 x 768 is filled exactly by the 4:3
    // picture.
    if (w >= 640 && h >= 480) {
        Rect r = fitShape(w, h, 4, 3);
        return {r.w, r.h, Mode::Aspect43};
    }
    return {W, H, Mode::Integer};
}

StartPlace startPlace(const Rect& usable, int top, int left, int bottom, int right) {
    int w = usable.w - left - right, h = usable.h - top - bottom;
    StartPlace place;
    place.size = startSize(w, h);
    // Where even 640 x 350 exceeds the space left, the offset stays 0, so the top left corner of
    // the frame remains within the usable area.
    place.x = usable.x + left + std::max(0, (w - place.size.w) / 2);
    place.y = usable.y + top + std::max(0, (h - place.size.h) / 2);
    return place;
}

Rect frameRect(int outW, int outH, Mode mode) {
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    if (mode == Mode::Aspect43) return fitShape(outW, outH, 4, 3);
    if (outW < W || outH < H) return fitShape(outW, outH, W, H);
    int s = fittingScale(outW, outH);
    return centred(outW, outH, W * s, H * s);
}

void toScreen(const Rect& frame, int x, int y, int& sx, int& sy) {
    long long dx = x - frame.x, dy = y - frame.y;
    // With the frame at x = 40 and 1280 wide, window x = 45 gives 5 * 640 / 1280 = pixel 2.
    sx = frame.w > 0 ? static_cast<int>(dx * W / frame.w) : 0;
    sy = frame.h > 0 ? static_cast<int>(dy * H / frame.h) : 0;
    if (dx < 0) sx = 0;
    if (dy < 0) sy = 0;
    sx = std::clamp(sx, 0, W - 1);
    sy = std::clamp(sy, 0, H - 1);
}

}  // namespace sdlview
