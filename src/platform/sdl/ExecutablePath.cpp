#include "platform/ExecutablePath.h"

#include <unistd.h>

#include <vector>

namespace platform {

// readlink rather than std::filesystem: the memory tracker must see every block of ours
// allocated and freed by our own code, and the filesystem library's compiled part builds its
// paths itself.
std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return std::string();
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
    }
}

}  // namespace platform
