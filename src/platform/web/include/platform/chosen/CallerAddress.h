#pragma once

// WebAssembly cannot name a return address without a large translation table; the whole program
// is one module, so every caller is its own anyway (platform::native::isOwnCode).
#define KOVARO_CALLER() nullptr
