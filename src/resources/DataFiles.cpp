#include "resources/DataFiles.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ExecutablePath.h"

#ifndef KOVARO_DATA_FROM_BIN
#error "KOVARO_DATA_FROM_BIN: the installed data folder relative to the installed programs"
#endif

namespace {

bool isPresent(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

DataFiles::DataFiles(std::vector<std::string> folders) : folders_(std::move(folders)) {}

const DataFiles& DataFiles::process() {
    static const DataFiles files(foldersFor(platform::executablePath()));
    return files;
}

std::vector<std::string> DataFiles::foldersFor(const std::string& executablePath) {
    if (executablePath.empty()) {
        return {};
    }
    const std::filesystem::path beside = std::filesystem::path(executablePath).parent_path();
    const std::filesystem::path installed = (beside / KOVARO_DATA_FROM_BIN).lexically_normal();
    return {beside.string(), installed.string()};
}

std::string DataFiles::find(const std::string& relativePath) const {
    if (isPresent(relativePath)) {
        return relativePath;
    }
    for (const std::string& folder : folders_) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / relativePath;
        if (isPresent(candidate)) {
            return candidate.string();
        }
    }
    return relativePath;
}
