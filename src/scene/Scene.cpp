/*
 * Owns the scene's arrays and has each object compute its normals. The full definition of Object
 * is included because delete[] must run the destructors.
 */
#include "scene/Scene.h"

#include "scene/Object.h"

Scene::~Scene() {
    clear();
    for (uint32_t& word : trailer_) {
        word = 0;
    }
}

void Scene::setObjects(Object* objects, int32_t count) {
    // Frees the previous array, so the array already held must not be passed in again.
    delete[] objects_;
    objects_ = objects;
    objectCount_ = count;
}

bool Scene::check() {
    for (int32_t i = 0; i < objectCount_; ++i) {
        // Face normals come first, as the vertex normals are averaged from them; the first failure
        // ends the check.
        if (!objects_[i].calculateNormals() || !objects_[i].calculateVertexNormals()) {
            return false;
        }
    }
    return true;
}

void Scene::clear() {
    firstCount_ = 0;
    objectCount_ = 0;
    thirdCount_ = 0;
    fourthCount_ = 0;
    // Deleting the arrays runs each element's clean-up; the objects free their meshes.
    delete[] firstItems_;
    delete[] objects_;
    delete[] thirdItems_;
    delete[] fourthItems_;
    firstItems_ = nullptr;
    objects_ = nullptr;
    thirdItems_ = nullptr;
    fourthItems_ = nullptr;
}
