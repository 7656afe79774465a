#pragma once
// Where the 640 x 350 frame goes in the window, and which screen pixel lies under a point of
// the window. Pure geometry, shared by the drawing and the mouse mapping.

namespace sdlview {

enum class Mode {
    Integer,   // pixel-exact: the largest whole multiple that fits, centred
    Aspect43,  // the 350 rows stretched to a 4:3 picture, slightly smoothed
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The largest whole scale at which 640 x 350 fits into w x h pixels; at least 1.
int fittingScale(int w, int h);

// The window's size and view at start.
struct StartSize {
    int w = 640, h = 350;
    Mode mode = Mode::Integer;
    bool operator==(const StartSize&) const = default;
};
// The start size for a desktop area of w x h pixels that the window, frame included, may take
// (its frame already taken off): the largest whole scale from 2 up; where 2x does not fit, the
// largest 4:3 picture (at least 640 x 480); where not even that fits, 640 x 350.
StartSize startSize(int w, int h);
// The window's client area at start: its size (startSize of what the frame leaves of the usable
// desktop area) and its position, which puts the window and its frame in the middle of that
// area. The borders are the frame's (0 without a window manager).
struct StartPlace {
    int x = 0, y = 0;
    StartSize size;
};
StartPlace startPlace(const Rect& usable, int top, int left, int bottom, int right);
// The frame's rectangle in an output of outW x outH pixels. A window too small for scale 1
// gets the largest picture of the right shape that fits.
Rect frameRect(int outW, int outH, Mode mode);
// The screen pixel (0-639, 0-349) under output pixel (x, y); points beside the frame give the
// nearest edge pixel.
void toScreen(const Rect& frame, int x, int y, int& sx, int& sy);

}  // namespace sdlview
