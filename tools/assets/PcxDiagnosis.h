#pragma once

#include <string>

// The demo's PCX reader fails silently; this tells a person why a file was refused.
class PcxDiagnosis {
public:
    static std::string explainRefusal(const char* path);
};
