#pragma once

namespace platform {

// Keeps memory the process frees for its next use instead of handing it back to the system at
// once: the software rasteriser frees and takes back large blocks every frame, and each
// return costs page faults on the next frame. Only where the C library can be told
// (glibc); elsewhere nothing changes. Called at start-up, before the GL driver loads.
void keepFreedMemory();

}  // namespace platform
