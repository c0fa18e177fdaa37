#pragma once
// Milliseconds since this process started, loading of the program and its libraries included:
// what a player waits from launching the game to its first frame. On Linux the kernel's start
// time of the process (to its clock tick, 10 ms); elsewhere from the first static initializer
// of the engine, which leaves out the loader.
namespace engine {

long long millisecondsSinceProcessStart();

}  // namespace engine
