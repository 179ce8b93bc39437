#pragma once

#include <cstdint>

class Object;

// A set of mesh objects. The other three item kinds of a scene are unused by this program;
// they are kept so that a scene clears and destroys the way its file layout expects.
class Scene {
public:
    // Unused item kinds, reset to fixed values when a scene is cleared.
    struct FirstItem {
        float values[4] = {};
    };
    struct ThirdItem {
        float first = 53.0f;
        float second = 45.0f;
        float others[4] = {};
        float matrix[16] = {};
    };
    struct FourthItem {
        float zeros[3] = {};
        float one = 1.0f;
        float minusOnes[8] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    };

    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Takes ownership of an array made with new[].
    void setObjects(Object* objects, int32_t count);

    bool check();
    void clear();

    int32_t getObjectCount() const { return objectCount_; }
    Object* getObjects() const { return objects_; }

private:
    int32_t firstCount_ = 0;
    int32_t objectCount_ = 0;
    int32_t thirdCount_ = 0;
    int32_t fourthCount_ = 0;
    FirstItem* firstItems_ = nullptr;
    Object* objects_ = nullptr;
    ThirdItem* thirdItems_ = nullptr;
    FourthItem* fourthItems_ = nullptr;
    uint32_t trailer_[4] = {};
};
