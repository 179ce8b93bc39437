// The program's replacements of every global allocation and deallocation operator: all of
// them go through the process tracker, so no block is ever freed by another allocator.
// Over-aligned forms are tracked too; the tracker aligns inside its own block.

#include "diag/MemoryTracker.h"

#include <cstdlib>
#include <new>
#include <type_traits>

namespace {

// Constant-initialised and never destroyed: it serves allocations made before and after main.
static_assert(std::is_trivially_destructible_v<MemoryTracker>);
constinit MemoryTracker gProcessTracker;

void writeReportAtExit()
{
    gProcessTracker.handleExit();
}

// Registered among the static initialisers, so the report is first written after the
// destructors of statics initialised later; deallocations after that rewrite it.
class TrackerStartUp {
public:
    TrackerStartUp()
    {
        gProcessTracker.startUp();
        std::atexit(writeReportAtExit);
    }
};

const TrackerStartUp gTrackerStartUp;

std::size_t alignmentOf(std::align_val_t alignment)
{
    return static_cast<std::size_t>(alignment);
}

} // namespace

MemoryTracker& MemoryTracker::process()
{
    return gProcessTracker;
}

void* operator new(std::size_t size)
{
    return gProcessTracker.operatorNew(AllocationType::New, size);
}

void* operator new[](std::size_t size)
{
    return gProcessTracker.operatorNew(AllocationType::NewArray, size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return gProcessTracker.operatorNewNothrow(AllocationType::New, size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return gProcessTracker.operatorNewNothrow(AllocationType::NewArray, size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return gProcessTracker.operatorNew(AllocationType::New, size, alignmentOf(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return gProcessTracker.operatorNew(AllocationType::NewArray, size, alignmentOf(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return gProcessTracker.operatorNewNothrow(AllocationType::New, size, alignmentOf(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return gProcessTracker.operatorNewNothrow(AllocationType::NewArray, size, alignmentOf(alignment));
}

void operator delete(void* address) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::Delete, address);
}

void operator delete[](void* address) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::size_t) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::Delete, address);
}

void operator delete[](void* address, std::size_t) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::DeleteArray, address);
}

void operator delete(void* address, const std::nothrow_t&) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::Delete, address);
}

void operator delete[](void* address, const std::nothrow_t&) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::align_val_t) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::Delete, address);
}

void operator delete[](void* address, std::align_val_t) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::size_t, std::align_val_t) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::Delete, address);
}

void operator delete[](void* address, std::size_t, std::align_val_t) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::align_val_t, const std::nothrow_t&) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::Delete, address);
}

void operator delete[](void* address, std::align_val_t, const std::nothrow_t&) noexcept
{
    gProcessTracker.operatorDelete(AllocationType::DeleteArray, address);
}
