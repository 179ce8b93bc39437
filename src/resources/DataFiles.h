#pragma once

#include <string>
#include <vector>

// Finds the demo's data files ("gfx/...", "sound/...") for the demo and its tools. A file is
// taken from the first place that holds it: the working folder (a run from the repository reads
// what it always read), then the executable's folder, then the installed data folder, which is
// reached from the executable's folder so that a moved installation still finds its data.
// When no place holds the file, the path stays as given: opening it fails as it always did.
class DataFiles {
public:
    // folders: searched in this order after the working folder.
    explicit DataFiles(std::vector<std::string> folders);

    // The search of the running program, set up from its executable's path at the first call.
    static const DataFiles& process();
    // The folders searched after the working folder for a program at executablePath: its own
    // folder and the installed data folder; none when the path is unknown.
    static std::vector<std::string> foldersFor(const std::string& executablePath);

    // relativePath ("gfx/font32.pcx", or a folder such as "gfx") where it is found.
    std::string find(const std::string& relativePath) const;

private:
    std::vector<std::string> folders_;
};
