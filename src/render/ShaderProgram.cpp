#include "render/ShaderProgram.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/FatalError.h"

namespace Engine {

namespace {
// A missing shader has its own message, but ends the way every fatal error does, so tests can
// intercept it with the same handler.
[[noreturn]] void MissingSource(const std::string& path) {
    std::printf("Impossible to open %s. Are you in the right directory?\n", path.c_str());
    std::fflush(stdout);
    FatalExit("Impossible to open " + path);
}

// The object's info log, or nothing.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return "";
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// Compiles, printing (when announcing) the file's line and its log; returns the log.
std::string Compile(GLuint shader, const std::string& path, const std::string& text, bool announce) {
    if (announce)
        std::printf("Compiling shader : %s\n", path.c_str());
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    // The status is not acted on: a broken shader shows in the printed log and draws nothing.
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    const std::string log = InfoLog(shader, false);
    if (announce && !log.empty())
        std::printf("%s\n", log.c_str());
    return log;
}
} // namespace

ShaderProgram::ShaderProgram(std::string vertexPath, std::string fragmentPath, std::string definitions)
    : vertexPath(std::move(vertexPath)), fragmentPath(std::move(fragmentPath)), definitions(std::move(definitions)) {}

std::string ShaderProgram::WithDefinitions(const std::string& text, const std::string& definitions) {
    if (definitions.empty())
        return text;
    // GLSL wants "#version" before anything but comments and blank lines.
    const size_t version = text.find("#version");
    if (version == std::string::npos)
        return definitions + "\n" + text;
    const size_t lineEnd = text.find('\n', version);
    if (lineEnd == std::string::npos)
        return text + "\n" + definitions;
    // "#line" gives the lines after the definitions their own numbers back, so that compile
    // errors name the lines they are on.
    const long nextLine = 1 + std::count(text.begin(), text.begin() + static_cast<long>(lineEnd) + 1, '\n');
    return text.substr(0, lineEnd + 1) + definitions + "\n#line " + std::to_string(nextLine) + "\n" +
           text.substr(lineEnd + 1);
}

bool ShaderProgram::ReadSource(const std::string& path, std::string& text) {
    std::ifstream file(path);
    if (!file.is_open())
        return false;
    text.clear();
    std::string line;
    while (std::getline(file, line)) {
        text += '\n';
        text += line;
    }
    return true;
}

void ShaderProgram::Load() {
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);

    std::string vertexText, fragmentText;
    if (!ReadSource(vertexPath, vertexText))
        MissingSource(vertexPath);
    if (!ReadSource(fragmentPath, fragmentText))
        MissingSource(fragmentPath);

    log = Compile(vertexShader, vertexPath, WithDefinitions(vertexText, definitions), announce);
    log += Compile(fragmentShader, fragmentPath, WithDefinitions(fragmentText, definitions), announce);

    if (announce)
        std::printf("Linking program\n");
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    const std::string linkLog = InfoLog(program, true);
    if (announce && !linkLog.empty())
        std::printf("%s\n", linkLog.c_str());
    log += linkLog;
    std::fflush(stdout);

    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    programId = program;
}

void ShaderProgram::Release() {
    if (programId != 0)
        glDeleteProgram(programId);
    programId = 0;
}

} // namespace Engine
