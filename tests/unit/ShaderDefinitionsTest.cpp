// The scene material is built several times from one pair of files, each build with its own
// definitions: they must land after "#version" (GLSL refuses anything but comments before it)
// and leave the rest of the source as it was, its lines numbered as in the file. The files
// include their parts, read from beside them.

#include <gtest/gtest.h>

#include <string>

#include "FatalErrorCatcher.h"
#include "TempFolder.h"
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

// The material's GLSL is split into parts that its files include: each part comes in where it
// is first included, numbered as a source string of its own from line 1, and the including
// file's lines after it keep their numbers, so that a compile log names part and line.
TEST(ShaderParts, ComeInWhereFirstIncludedWithTheirOwnLineNumbers) {
    TestFiles::TempFolder folder("kestrova-shader-parts");
    const std::string entry = folder.Write("materials/entry.frag", "#version 330 core\n#include \"a.glsl\"\nmid\n"
                                                                   "  #include \"b.glsl\"\n#include \"a.glsl\"\nend\n");
    folder.Write("materials/a.glsl", "a1\n#include \"b.glsl\"\na3\n");
    folder.Write("materials/b.glsl", "b1\n");
    std::string text, missing;
    ASSERT_TRUE(ShaderProgram::ReadSource(entry, text));
    ASSERT_TRUE(ShaderProgram::WithParts(entry, text, missing));
    // b comes in inside a; its later includes leave empty lines.
    EXPECT_EQ(text, "\n#version 330 core\n#line 1 1\na1\n#line 1 2\nb1\n#line 3 1\na3\n#line 4 0\nmid\n\n\nend");

    std::string plain = "\n#version 330 core\nvoid main() {}";
    ASSERT_TRUE(ShaderProgram::WithParts(entry, plain, missing));
    EXPECT_EQ(plain, "\n#version 330 core\nvoid main() {}");
}

TEST(ShaderParts, AnUnreadablePartIsFatalAndNamedLikeAMissingShaderFile) {
    TestFiles::TempFolder folder("kestrova-shader-parts");
    const std::string vertex = folder.Write("materials/x.vert", "#version 330 core\nvoid main() {}\n");
    const std::string fragment =
        folder.Write("materials/x.frag", "#version 330 core\n#include \"gone.glsl\"\nvoid main() {}\n");
    const std::string part = folder.File("materials/gone.glsl");
    std::string text, missing;
    ASSERT_TRUE(ShaderProgram::ReadSource(fragment, text));
    EXPECT_FALSE(ShaderProgram::WithParts(fragment, text, missing));
    EXPECT_EQ(missing, part);

    // Load() reads every file before it asks GL for anything: no context is needed to see this.
    TestFatal::ThrowOnFatal fatal;
    ShaderProgram program(vertex, fragment);
    testing::internal::CaptureStdout();
    try {
        program.Load();
        ADD_FAILURE() << "a missing part must be fatal";
    } catch (const TestFatal::FatalErrorThrown& error) {
        EXPECT_EQ(std::string(error.what()), "Impossible to open " + part);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Impossible to open " + part + ". Are you in the right directory?\n");
    EXPECT_EQ(program.programId, 0u);
}
