#pragma once
// Milliseconds since this process started, loading of the program and its libraries included:
// what a player waits from launching the game to its first frame. On Linux the kernel's start
// time of the process (to its clock tick, 10 ms); elsewhere from the first static initializer
// of the engine, which leaves out the loader.
namespace engine {

long long millisecondsSinceProcessStart();
// Processor milliseconds this process has used so far, all its threads together (a GL driver's
// included): on a loaded machine what a start costs, where wall time says what it waited. -1
// where the platform does not tell.
long long processorMilliseconds();

}  // namespace engine
