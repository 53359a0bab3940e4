#pragma once

#include <QPointer>

// A window the editor shows once: each such class makes its one instance in its own
// instance() and keeps it here, where it is forgotten when the window is deleted (the main
// window deletes itself when closed), so that the next instance() makes a fresh one.
template <typename Window> class SingleInstance
{
public:
    // The window if it exists, without making it.
    static Window *existingInstance() { return s_instance; }

protected:
    static inline QPointer<Window> s_instance;
};
