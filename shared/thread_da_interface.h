#pragma once

#include <functional>

// Runs `f` on the application's thread, the one that owns the windows, and returns when it
// has run: at once when called there (or with no application), otherwise through that
// thread's event loop, which must be running. What `f` raises is raised again here.
void Na_Thread_Da_Interface(const std::function<void()> &f);
