#pragma once

#include <filesystem>

// A folder of the build's own, one per test process, that sees the shipped gfx/ and sound/, as the demo
// expects its working directory to; the capture tests run and write there.
std::filesystem::path captureWorkFolder();
