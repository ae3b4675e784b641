#pragma once
// ShaderProgram: one GLSL program built from a vertex and a fragment source file that lie
// in the working directory. Owned by the pass that uses it.
//
// The loader assembles each stage's text before GL sees it: the file, with every line
// `#include "name"` replaced by the part `name` from the same folder, and, right after its
// "#version" line, the engine's shared facts (ShaderTable::Preamble()) and the program's own
// `definitions`.

#include <GL/glew.h>

#include <string>

namespace Engine {

class ShaderProgram {
public:
    GLuint programId = 0; // 0 until Load(); the linked program afterwards (even if linking failed)
    std::string vertexPath;
    std::string fragmentPath;
    // Lines such as "#define NAME 1" put after the shared facts in both sources: one pair of
    // files then builds several specialised programs.
    std::string definitions;
    // Whether Load() prints its "Compiling shader" and "Linking program" lines and the logs.
    // Further builds of one pair of files load quietly; their logs wait in `log`.
    bool announce = true;
    std::string log; // the compile and link logs of the last Load()

    ShaderProgram(std::string vertexPath, std::string fragmentPath, std::string definitions = "");

    // Reads, compiles and links, printing the compile and link logs (see `announce`). A missing
    // source file or part is fatal; a compile or link error is not: the pass then simply draws
    // nothing.
    void Load();
    // Deletes the GL program; needs the context that created it.
    void Release();

    // A source file as handed to GL: every line preceded by a newline, no trailing one.
    // Returns false if the file cannot be opened.
    static bool ReadSource(const std::string& path, std::string& text);
    // Replaces each line `#include "name"` of `text` (read from `path`) by the file `name` in
    // the folder of `path`, whose own includes are replaced in turn; a part comes in once, a
    // later include of it leaves an empty line. "#line" lines number a part's lines from 1 as
    // source string 1, 2, … in the order the parts first come in, and give the lines after an
    // include their own numbers back, so that a compile log names part and line. Returns false
    // with the part's path in `missing` if one cannot be opened.
    static bool WithParts(const std::string& path, std::string& text, std::string& missing);
    // `text` with `definitions` inserted after its "#version" line (or at its start without one).
    static std::string WithDefinitions(const std::string& text, const std::string& definitions);
};

} // namespace Engine
