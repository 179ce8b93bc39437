#pragma once

// The commands of kovaro-assets. Each returns the process exit code: 0 done, 1 a file was
// missing, broken or short of what the demo needs, 2 the command line was wrong.
class AssetCommands {
public:
    static int decode(int argc, char** argv);
    static int encode(int argc, char** argv);
    static int check(int argc, char** argv);
};
