/*
 * Tries the quarter-screen point first and, if the frame does not fit there, corrects each axis on
 * its own.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace {

int placeAlong(int preferred, int start, int length, int extent)
{
    const int latest = start + length - extent;
    // The outer max wins for oversized windows: start 0, length 768 and extent 900 give latest
    // -132, so 0 is returned.
    return std::max(start, std::min(preferred, latest));
}

} // namespace

QPoint mainWindowPosition(const QSize &screenSize, const QRect &available, const QSize &frame)
{
    const QPoint preferred(screenSize.width() / 4, screenSize.height() / 4);
    if (available.contains(QRect(preferred, frame)))
        return preferred;
    return {placeAlong(preferred.x(), available.left(), available.width(), frame.width()),
        placeAlong(preferred.y(), available.top(), available.height(), frame.height())};
}
