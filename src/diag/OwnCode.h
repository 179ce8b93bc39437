#pragma once

// True when address lies in the program's own code rather than in a library's inside the
// process (GL driver, dialog toolkit, the C++ runtime's compiled part). The memory tracker asks
// it about the code that calls operator new or delete.
//
// On Linux "own" is the executable image that holds this function: the core library is linked
// statically into every program, and the programs do not export their copies of the standard
// string's code (see cmake/ProgramExports.map), so no library runs our code to allocate. On
// Windows it is always true: there the C++ runtime is linked into the executable and system
// libraries allocate from their own heaps, so every caller of the operators is the program.
bool isOwnCode(const void* address);
