/*
 * Tests the scene manager's life cycle and the check it runs over its scenes, using a small
 * hand-built mesh. The check computes face normals and then smooths vertex normals, and the tests
 * read the results back from the object. Creation, release and errors are followed through the log
 * and stdout. The fixture owns the log but not the manager, so each test has to release the
 * manager before it ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "diag/Log.h"
#include "scene/Object.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "support/ConsoleLetters.h"

namespace {

// The log is named after the test, as tests run side by side in one directory.
class SceneManagerTest : public testing::Test {
protected:
    void SetUp() override {
        logName_ =
            std::string("scene-") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".htm";
        ASSERT_NE(Log::create(logName_.c_str()), nullptr);
    }
    void TearDown() override {
        // The log is freed before its file is removed, because Windows does not delete a file that
        // is still open.
        Log::free();
        std::remove(logName_.c_str());
    }
    // Reads the file while the log is still in use, so it sees only what has been written out by
    // then.
    std::string readLog() const {
        std::ifstream in(logName_);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    std::string logName_;  // the log keeps the pointer, so the name lives as long as the test
};

// Two triangles sharing the edge (1,0,0)-(0,1,0) through separate vertex records, plus one
// vertex no face uses.
Object* makeTwoTriangleObject() {
    auto* vertices = new MeshVertex[7];
    const Vector3 positions[7] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0},
                                  {0, 1, 0}, {1, 1, 1}, {5, 5, 5}};
    for (int i = 0; i < 7; ++i) {
        vertices[i].position = positions[i];
    }
    // A recognisable value that no calculation here yields, so a test can see that an unused
    // vertex is left alone.
    vertices[6].normal = Vector3(7, 7, 7);
    auto* faces = new MeshFace[2];
    faces[0].vertex0 = &vertices[0];
    faces[0].vertex1 = &vertices[1];
    faces[0].vertex2 = &vertices[2];
    // The corners are (1,0,0), (1,1,1) and (0,1,0). The cross product of the edges from the first
    // corner is (-1,-1,1), which differs in direction from the first face's (0,0,1), so averaging
    // the two is visible.
    faces[1].vertex0 = &vertices[3];
    faces[1].vertex1 = &vertices[5];
    faces[1].vertex2 = &vertices[4];
    // Allocated as an array of one because setObjects takes an array and a count.
    auto* objects = new Object[1];
    objects[0].setMesh(vertices, 7, faces, 2);
    return objects;
}

}  // namespace

TEST_F(SceneManagerTest, EmptyManagerChecksAndReleasesWithTheListError) {
    SceneManager* manager = SceneManager::create(gLog);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SceneManager::create(gLog), manager);
    // Having no scenes counts as a successful check.
    EXPECT_TRUE(manager->checkScenes());

    testing::internal::CaptureStdout();
    EXPECT_TRUE(SceneManager::release(gLog));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), KOVARO_EMPTY_LIST_LINE);
    EXPECT_EQ(gSceneManager, nullptr);
    // With the instance gone there is nothing to release, which is reported as false.
    EXPECT_FALSE(SceneManager::release(gLog));

    const std::string log = readLog();
    const size_t created = log.find("SceneManager::create(): Luodaan instanssi");
    const size_t again = log.find("SceneManager::create(): Instanssi on jo olemassa");
    const size_t released = log.find("SceneManager::release(): Instance deleted");
    ASSERT_NE(created, std::string::npos);
    ASSERT_NE(again, std::string::npos);
    ASSERT_NE(released, std::string::npos);
    EXPECT_LT(created, again);
    EXPECT_LT(again, released);
}

TEST_F(SceneManagerTest, CheckSmoothsNormalsAcrossVertexRecordsMatchedByPosition) {
    SceneManager* manager = SceneManager::create(gLog);
    auto* scene = new Scene;
    scene->setObjects(makeTwoTriangleObject(), 1);
    manager->add(scene, "scene");
    ASSERT_TRUE(manager->checkScenes());

    const Object& object = scene->getObjects()[0];
    const Vector3 n0 = object.getFaces()[0].normal;
    const Vector3 n1 = object.getFaces()[1].normal;
    EXPECT_EQ(n0, Vector3(0, 0, 1));
    // Halving changes only the length, which normalize resets, so the expected direction is that
    // of the sum of both face normals.
    Vector3 shared = (n0 + n1) * 0.5f;
    shared.normalize();
    // Vertex 1 (face 0 only by identity) and vertex 3 (face 1 only) share a position.
    EXPECT_EQ(object.getVertices()[1].normal, shared);
    EXPECT_EQ(object.getVertices()[3].normal, shared);
    // No corner of the second face lies at this position, so the first face's normal remains
    // unchanged.
    EXPECT_EQ(object.getVertices()[0].normal, n0);
    EXPECT_EQ(object.getVertices()[6].normal, Vector3(7, 7, 7));

    testing::internal::CaptureStdout();
    EXPECT_TRUE(SceneManager::release(gLog));
    // The list message belongs to the empty case: with a scene added, release prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SceneManagerTest, MissingVertexReferenceStopsTheCheckWithALoggedError) {
    SceneManager* manager = SceneManager::create(gLog);
    auto* scene = new Scene;
    Object* objects = makeTwoTriangleObject();
    // The object gives out its faces as const, so the cast is what lets the test take away one
    // corner after the mesh has been set.
    const_cast<MeshFace*>(objects[0].getFaces())[1].vertex2 = nullptr;
    scene->setObjects(objects, 1);
    manager->add(scene, "broken");
    EXPECT_FALSE(manager->checkScenes());
    // The searched text spans the red error heading and the message after it, so a change to the
    // log's error markup also fails this test.
    EXPECT_NE(readLog().find("<font color=\"#ff0000\">\n-->Log::writeToLog(char *text): </font>\n"
                             "Object::calculateNormals() Error: Face normal calculation error"),
              std::string::npos);
    SceneManager::release(gLog);
}
