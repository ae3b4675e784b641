// The scene material is built several times from one pair of files, each build with its own
// definitions: they must land after "#version" (GLSL refuses anything but comments before it)
// and leave the rest of the source as it was, its lines numbered as in the file.

#include <gtest/gtest.h>

#include <string>

#include "render/ShaderProgram.h"

using Engine::ShaderProgram;

TEST(ShaderDefinitions, GoRightAfterTheVersionLineAndNowhereElse) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const std::string defs = "#define A 1\n#define B 0";
    const Case cases[] = {
        // As ReadSource() hands the files over: every line preceded by a newline.
        {"as read from a file", "\n#version 330 core\n// c\nvoid main() {}",
         "\n#version 330 core\n#define A 1\n#define B 0\n#line 3\n// c\nvoid main() {}"},
        {"a comment before the version", "// top\n#version 330 core\nx",
         "// top\n#version 330 core\n" + defs + "\n#line 3\nx"},
        {"the version as the last line", "\n#version 330 core", "\n#version 330 core\n" + defs},
        {"a version further down", "\n\n// a\n#version 330 core\nx", "\n\n// a\n#version 330 core\n" + defs + "\n#line 5\nx"},
        {"no version line", "void main() {}", defs + "\nvoid main() {}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShaderProgram::WithDefinitions(c.source, defs), c.expected) << c.name;
    EXPECT_EQ(ShaderProgram::WithDefinitions("\n#version 330 core\nx", ""), "\n#version 330 core\nx");
}
