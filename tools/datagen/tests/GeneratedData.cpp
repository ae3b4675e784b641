/*
 * Runs the generator executable through the shell into temporary folders and reads back what it
 * wrote. Each new folder's parent is recorded in a shared list, which a global test environment
 * empties from disk after the last test. FirstRun() and SecondRun() each generate once per process
 * and hand out the same folder from then on, so tests must treat those as read-only and make their
 * own folder when they change files.
 */
#include "GeneratedData.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace DatagenTest {

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
std::vector<std::string>& Folders() {
    static std::vector<std::string> folders;
    return folders;
}

// Removes the temporary folders and shuts SDL_image down when the tests end.
class Cleanup : public ::testing::Environment {
public:
    void TearDown() override {
        for (const std::string& folder : Folders()) {
            // With an error code, a folder that cannot be removed does not throw and the rest are
            // still deleted.
            std::error_code error;
            fs::remove_all(folder, error);
        }
        IMG_Quit();
    }
};
// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// object.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new Cleanup);

std::string MakeRun() {
    int status = -1;
    std::string folder = RunGeneratorIntoNewFolder(status);
    if (status != 0)
        ADD_FAILURE() << "the generator exited with status " << status;
    return folder;
}

} // namespace

int RunGenerator(const std::string& folder) {
    // Quiet: the generator's summary lines would bury the test report.
    std::string command =
        std::string("'") + KESTROVA_DATAGEN_EXE + "' '" + folder + "' > '" + folder + ".log' 2>&1";
    int raw = std::system(command.c_str());
    // A command that ended without a normal exit, such as by a signal, gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string RunGeneratorIntoNewFolder(int& status) {
    std::string pattern = (fs::temp_directory_path() / "kestrova-datagen-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        status = -1;
        return "";
    }
    std::string parent = buffer.data();
    Folders().push_back(parent);
    // One level down, so the log lands beside the output as "out.log": it stays out of file
    // listings and is removed with the parent.
    std::string folder = parent + "/out";
    fs::create_directories(folder);
    status = RunGenerator(folder);
    return folder;
}

const std::string& FirstRun() {
    static const std::string folder = MakeRun();
    return folder;
}

const std::string& SecondRun() {
    static const std::string folder = MakeRun();
    return folder;
}

Picture LoadPicture(const std::string& path) {
    Picture picture;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        picture.error = IMG_GetError();
        return picture;
    }
    picture.ok = true;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.bytesPerPixel = surface->format->BytesPerPixel;
    picture.pitch = surface->pitch;
    // Rows are packed without the surface's padding: at 5 pixels of 3 bytes and a pitch of 16, row
    // 2 is read from byte 32 and stored at 30.
    picture.bytes.resize(static_cast<size_t>(picture.width) * picture.height * picture.bytesPerPixel);
    const uint8_t* pixels = static_cast<const uint8_t*>(surface->pixels);
    size_t rowBytes = static_cast<size_t>(picture.width) * picture.bytesPerPixel;
    for (int r = 0; r < picture.height; ++r)
        std::copy(pixels + static_cast<size_t>(r) * surface->pitch, pixels + r * surface->pitch + rowBytes,
                  picture.bytes.begin() + r * rowBytes);
    // The game reads the first byte of a pixel as red: make sure the decoder agrees.
    if (picture.bytesPerPixel >= 3 && surface->format->Rmask != 0x000000FFu) {
        picture.ok = false;
        picture.error = "red is not the first byte of a pixel";
    }
    SDL_FreeSurface(surface);
    return picture;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace DatagenTest
