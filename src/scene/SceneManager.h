#pragma once

#include <cstdint>

#include "timeline/NamedList.h"

class Log;
class Scene;

// Container of scenes with one service: the start-up check that computes every object's
// face and vertex normals. The demo's effects build their own geometry, so it stays empty.
class SceneManager {
public:
    static SceneManager* create(Log* log);
    static bool release(Log* log);

    // Takes ownership of a scene made with new.
    bool add(Scene* scene, const char* name);
    bool checkScenes();
    uint32_t count() const { return count_; }

private:
    SceneManager() = default;

    uint32_t count_ = 0;
    NamedList list_;
};

extern SceneManager* gSceneManager;
