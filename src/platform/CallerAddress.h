#pragma once

// Where the calling function returns to: whose code made the call. WebAssembly cannot name a
// return address without a large translation table; there the whole program is one module, so
// every caller is its own anyway (platform::native::isOwnCode).
#ifdef __EMSCRIPTEN__
#define KOVARO_CALLER() nullptr
#else
#define KOVARO_CALLER() __builtin_return_address(0)
#endif
