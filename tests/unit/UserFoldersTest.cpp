// The player's folders follow the XDG variables when they hold absolute paths and fall back to
// their defaults under the home folder otherwise.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "install/UserFolders.h"

namespace {

// Sets (or with nullptr unsets) a variable for the life of the object.
class ScopedVariable {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not stay valid after the change. `name` is kept as a bare pointer, so it must outlive
    // the object; the callers pass literals.
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { previous ? setenv(name, previous->c_str(), 1) : unsetenv(name); }

private:
    const char* name;
    // Empty means the variable was unset, which differs from one set to an empty string; the
    // destructor restores either state.
    std::optional<std::string> previous;
};

} // namespace

TEST(UserFolders, EachVariableWinsOnlyWithAnAbsolutePath) {
    // The first four members are the inputs, nullptr meaning unset, and the last four the expected
    // folders. Screenshots get their own subfolder only when they fall back to the data folder:
    // "/d" alone gives /d/kestrova/screenshots, but "/pics" gives /pics/kestrova.
    struct Case {
        const char *cacheHome, *configHome, *dataHome, *pictures;
        const char *cache, *config, *data, *screenshots;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "/home/p/.cache/kestrova", "/home/p/.config/kestrova",
         "/home/p/.local/share/kestrova", "/home/p/.local/share/kestrova/screenshots"},
        {"/c", "/k", "/d", "/pics", "/c/kestrova", "/k/kestrova", "/d/kestrova", "/pics/kestrova"},
        {"relative", "", "./d", "pics", "/home/p/.cache/kestrova", "/home/p/.config/kestrova",
         "/home/p/.local/share/kestrova", "/home/p/.local/share/kestrova/screenshots"},
        {nullptr, nullptr, "/d", nullptr, "/home/p/.cache/kestrova", "/home/p/.config/kestrova", "/d/kestrova",
         "/d/kestrova/screenshots"},
    };
    ScopedVariable home("HOME", "/home/p");
    for (const Case& c : cases) {
        // Declared inside the loop so that each case restores the environment before the next one
        // sets it.
        ScopedVariable cache("XDG_CACHE_HOME", c.cacheHome), config("XDG_CONFIG_HOME", c.configHome),
            data("XDG_DATA_HOME", c.dataHome), pictures("XDG_PICTURES_DIR", c.pictures);
        const Engine::UserFolders folders = Engine::UserFolders::FromEnvironment();
        EXPECT_EQ(folders.cache, c.cache);
        EXPECT_EQ(folders.config, c.config);
        EXPECT_EQ(folders.data, c.data);
        EXPECT_EQ(folders.screenshots, c.screenshots);
    }
}

TEST(UserFolders, WithoutHomeTheAccountsHomeFolderIsUsed) {
    // XDG_CACHE_HOME must be unset too, since an absolute path there would win and hide the
    // fallback.
    ScopedVariable home("HOME", nullptr), cache("XDG_CACHE_HOME", nullptr);
    const Engine::UserFolders folders = Engine::UserFolders::FromEnvironment();
    ASSERT_FALSE(folders.cache.empty()) << "this account has a home folder in the password database";
    EXPECT_TRUE(folders.cache.is_absolute());
    // The account's home path varies by machine, so only the last two parts are compared.
    EXPECT_EQ(folders.cache.filename(), "kestrova");
    EXPECT_EQ(folders.cache.parent_path().filename(), ".cache");
}
