#include "platform/Native.h"

#include <link.h>

#include <cstdint>

// Where the program is an ELF executable beside shared libraries.
namespace platform::native {

namespace {

struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;

    bool contains(std::uintptr_t address) const { return begin <= address && address < end; }
};

// From the lowest to the highest executable segment of an image: what lies between belongs to
// the same image, so the one range holds no other image's code.
CodeRange codeRangeOf(const dl_phdr_info& image) {
    CodeRange range{UINTPTR_MAX, 0};
    for (int i = 0; i < image.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = image.dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
            const std::uintptr_t begin = image.dlpi_addr + segment.p_vaddr;
            range.begin = begin < range.begin ? begin : range.begin;
            range.end = begin + segment.p_memsz > range.end ? begin + segment.p_memsz : range.end;
        }
    }
    return range;
}

struct ImageSearch {
    std::uintptr_t codeAddress;
    CodeRange found;
};

int keepImageHoldingCode(dl_phdr_info* image, std::size_t, void* data) {
    auto* const search = static_cast<ImageSearch*>(data);
    const CodeRange range = codeRangeOf(*image);
    if (!range.contains(search->codeAddress)) {
        return 0;
    }
    search->found = range;
    return 1;
}

}  // namespace

bool isOwnCode(const void* address) {
    // Looked up at the first call; dl_iterate_phdr allocates nothing, so that may be inside
    // operator new, even during static initialisation.
    static const CodeRange own = [] {
        ImageSearch search{reinterpret_cast<std::uintptr_t>(&isOwnCode), {}};
        dl_iterate_phdr(keepImageHoldingCode, &search);
        return search.found;
    }();
    return own.contains(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace platform::native
