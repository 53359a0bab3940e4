#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window opens: a quarter of the screen's width and height from its top left
// corner, as technicians know it, wherever the window fits there. Where it would run off the
// usable part of the screen (a 1024 x 768 projector desk, a panel along an edge), it moves
// back onto it, as far as it must and no further; a window larger than the usable area keeps
// its top left corner on it.
QPoint mainWindowPosition(const QSize &screenSize, const QRect &available, const QSize &frame);
