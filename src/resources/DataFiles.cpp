#include "resources/DataFiles.h"

#include <unistd.h>

#include <utility>

#include "platform/ExecutablePath.h"

#ifndef KOVARO_DATA_FROM_BIN
#error "KOVARO_DATA_FROM_BIN: the installed data folder relative to the installed programs"
#endif

// Plain strings rather than std::filesystem paths: the memory tracker must see every block of
// ours allocated and freed by our own code, and the filesystem library's compiled part
// reallocates the paths it joins.
namespace {

constexpr const char* kParent = "../";

bool isPresent(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string::size_type lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string folderOf(const std::string& path) {
    const std::string::size_type separator = lastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// folder joined with relative, each leading "../" of relative taking one folder off.
std::string join(std::string folder, std::string relative) {
    const std::string parent = kParent;
    while (relative.compare(0, parent.size(), parent) == 0 && lastSeparator(folder) != std::string::npos) {
        folder = folderOf(folder);
        relative.erase(0, parent.size());
    }
    return folder + "/" + relative;
}

}  // namespace

DataFiles::DataFiles(std::vector<std::string> folders)
    : folders_(std::move(folders)) {}

const DataFiles& DataFiles::process() {
    static const DataFiles files(foldersFor(platform::executablePath()));
    return files;
}

std::vector<std::string> DataFiles::foldersFor(const std::string& executablePath) {
    const std::string beside = folderOf(executablePath);
    if (beside.empty()) {
        return {};
    }
    return {beside, join(beside, KOVARO_DATA_FROM_BIN)};
}

std::string DataFiles::find(const std::string& relativePath) const {
    if (isPresent(relativePath)) {
        return relativePath;
    }
    for (const std::string& folder : folders_) {
        const std::string candidate = join(folder, relativePath);
        if (isPresent(candidate)) {
            return candidate;
        }
    }
    return relativePath;
}
