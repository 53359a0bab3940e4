#include "Platform.h"

#include <QtGlobal>

QString elidedForMessage(const QString &name, int limit)
{
    if (name.size() <= limit)
        return name;
    int head = (limit - 1) / 2;
    int tail = limit - 1 - head;
    // A character outside the basic plane is two code units: it is never cut in half.
    if (head > 0 && name.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}
