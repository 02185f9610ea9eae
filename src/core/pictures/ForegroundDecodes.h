#pragma once

// Decodes the user is waiting for (the picture the main view is asked to
// show) and background decodes (thumbnails, pictures read ahead) share the
// processors. A foreground decode holds a Scope while it runs; background
// work calls waitUntilNone() before it starts a decode, so that it never
// competes with the picture on screen. Safe from any thread.
namespace ForegroundDecodes {

// Marks one foreground decode as running for its lifetime.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// The foreground decodes running now.
int running();

// Blocks while a foreground decode runs, at most timeoutMs milliseconds.
// True when none runs.
bool waitUntilNone(int timeoutMs);

} // namespace ForegroundDecodes
