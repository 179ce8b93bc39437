#pragma once

#include <filesystem>
#include <string>

// A folder of the build's own, one per test process, that sees the shipped gfx/ and sound/, as the demo
// expects its working directory to; the capture tests run and write there.
std::filesystem::path captureWorkFolder();

// A path for the shell, whole: the recordings' names may hold spaces and quotes, as users' do.
std::string shellQuoted(const std::filesystem::path& path);
