/*
 * Keeps one SceneManager for the process between create() and release(), with a flag beside the
 * global pointer telling both whether it exists. A second create() logs and returns the same
 * instance, while release() without one returns false. Added scenes go into a named list, which
 * checkScenes() walks and release() empties.
 */
#include "scene/SceneManager.h"

#include "diag/Log.h"
#include "scene/Scene.h"

SceneManager* gSceneManager = nullptr;

namespace {

bool gSceneManagerExists = false;

void destroyScene(void* item) { delete static_cast<Scene*>(item); }

}  // namespace

SceneManager* SceneManager::create(Log* log) {
    if (gSceneManagerExists) {
        log->writeToLog("SceneManager::create(): Instanssi on jo olemassa");
        return gSceneManager;
    }
    log->writeToLog("SceneManager::create(): Luodaan instanssi");
    gSceneManagerExists = true;
    gSceneManager = new SceneManager;
    return gSceneManager;
}

bool SceneManager::add(Scene* scene, const char* name) {
    list_.add(scene, name);
    ++count_;
    return true;
}

// Stops at the first scene that fails, leaving later ones unchecked; an empty list passes.
bool SceneManager::checkScenes() {
    for (uint32_t i = 0; i < list_.getCount(); ++i) {
        Scene* const scene = static_cast<Scene*>(list_.at(i)->data);
        if (scene != nullptr && !scene->check()) {
            return false;
        }
    }
    return true;
}

bool SceneManager::release(Log* log) {
    if (!gSceneManagerExists) {
        return false;
    }
    SceneManager* const manager = gSceneManager;
    // Every scene is cleared while the others still exist; only then does the list delete them.
    for (uint32_t i = 0; i < manager->count_; ++i) {
        static_cast<Scene*>(manager->list_.at(i)->data)->clear();
    }
    manager->list_.clear(destroyScene);
    gSceneManagerExists = false;
    manager->count_ = 0;
    manager->list_.reset();
    delete manager;
    gSceneManager = nullptr;
    return log->writeToLog("SceneManager::release(): Instance deleted");
}
