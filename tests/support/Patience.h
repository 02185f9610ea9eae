#pragma once

// How long a test waits for work done on another thread or in another
// process (a decode, a thumbnail, a folder listing, a copy, a started
// program): long enough for a sanitizer build on a busy machine. A wait ends
// as soon as what it waits for has happened, so a passing test never waits
// this long; only a failing one does.
namespace Patience {

inline constexpr int kOtherThreadMs = 60000;

} // namespace Patience
