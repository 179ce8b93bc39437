// kovaro.exe as built: what the system and Explorer read from the file itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kProgram = KOVARO_BINARY_DIR "/kovaro.exe";
const char* const kIconPicture = KOVARO_SOURCE_DIR "/data/icons/hicolor/32x32/apps/org.kovaro.Kovaro.png";

// The resource type and id under which Windows looks for a program's own manifest.
constexpr WORD kManifestType = 24;
constexpr WORD kProgramManifest = 1;

// Binary mode matters on Windows: text mode would turn CR LF pairs into LF, which changes picture
// bytes and shifts the offsets read from the program. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program mapped as data: its resources readable, none of its code run.
class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        module_ =
            LoadLibraryExA(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << kProgram;
    }
    void TearDown() override {
        // gtest calls TearDown even after a fatal failure in SetUp, so the module may still be
        // null here.
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    // Copies the resource out, so the result does not depend on the module staying loaded. The
    // length comes from the resource itself, which keeps zero bytes inside binary data. A resource
    // that is not found gives an empty string.
    std::string resource(LPCSTR type, LPCSTR name) const {
        HRSRC found = FindResourceA(module_, name, type);
        if (found == nullptr) {
            return std::string();
        }
        const void* data = LockResource(LoadResource(module_, found));
        return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

// Looks a name up in the US English, Unicode string table (0409, 04B0) of a block filled by
// GetFileVersionInfoA. The value found points into that block, hence the copy on return. A missing
// name and an empty value both give an empty string.
std::string versionString(const std::string& block, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length) || length == 0) {
        return std::string();
    }
    return static_cast<const char*>(value);
}

}  // namespace

// Without a manifest the system treats the program as one for an old Windows, draws the dialog
// with the old controls, and may stretch it.
TEST_F(ProgramResources, TheManifestNamesTheSystemsTheControlsAndTheUsersRights) {
    const std::string manifest =
        resource(MAKEINTRESOURCEA(kManifestType), MAKEINTRESOURCEA(kProgramManifest));
    ASSERT_FALSE(manifest.empty());
    const char* const expected[] = {
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
    };
    // The parts are matched character for character, so even a change of spacing or attribute
    // order in the manifest fails here.
    for (const char* part : expected) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part << "\n" << manifest;
    }
}

TEST_F(ProgramResources, TheSmallIconIsTheDesktopPackagesPicture) {
    // Type 14 is an icon group: a directory that lists the sizes and the id of each picture, not
    // the pictures themselves.
    HRSRC group = FindResourceA(module_, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(module_, group)));
    const int icon = LookupIconIdFromDirectoryEx(directory, TRUE, 32, 32, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, 0);
    // The id picked from the directory names a resource of type 3, a single picture. It equals the
    // file only if the PNG was embedded byte for byte.
    EXPECT_EQ(resource(MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(icon)), fileBytes(kIconPicture));
}

TEST(ProgramVersion, TheVersionIsKovaro04) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(kProgram, &handle);
    ASSERT_NE(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(kProgram, 0, size, block.data()));
    EXPECT_EQ(versionString(block, "ProductName"), "Kovaro");
    EXPECT_EQ(versionString(block, "ProductVersion"), "0.4");
    EXPECT_EQ(versionString(block, "FileVersion"), "0.4");
    EXPECT_EQ(versionString(block, "OriginalFilename"), "kovaro.exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The high 16 bits hold the major number and the low 16 bits the minor one, so 0.4 is the
    // value 4.
    EXPECT_EQ(fixed->dwProductVersionMS, (0u << 16) | 4u);
    EXPECT_EQ(fixed->dwFileVersionMS, (0u << 16) | 4u);
}

// The shipped file carries no symbol table: the COFF header's pointer and count are zero.
TEST(ProgramVersion, TheShippedProgramHasNoSymbols) {
    const std::string program = fileBytes(kProgram);
    ASSERT_GT(program.size(), 0x40u);
    // Reads a little-endian 32-bit value, highest byte first, so bytes 80 01 00 00 give 0x180. The
    // cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the rest.
    auto word32 = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | static_cast<unsigned char>(program.at(at + i));
        }
        return value;
    };
    // The DOS header stores the offset of the PE signature at 0x3C; the size check above
    // guarantees that those four bytes exist.
    const size_t header = word32(0x3C);
    // The explicit length is needed because the signature contains zeros, at which a plain literal
    // would end.
    ASSERT_EQ(program.substr(header, 4), std::string("PE\0\0", 4));
    // The COFF header starts right after the four signature bytes.
    const size_t fileHeader = header + 4;
    EXPECT_EQ(word32(fileHeader + 8), 0u);   // pointer to the symbol table
    EXPECT_EQ(word32(fileHeader + 12), 0u);  // number of symbols
}
