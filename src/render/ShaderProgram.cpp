#include "render/ShaderProgram.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/FatalError.h"
#include "render/ShaderTable.h"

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

// The part a line names as `#include "name"`; empty if the line is no such include.
std::string IncludedName(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0)
        return "";
    const size_t open = line.find('"', start + 8);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// Assembles one stage's source from its file and the parts it includes.
struct PartReader {
    std::vector<std::string> seen;  // the file and every part read so far
    std::vector<std::string> parts; // source string k + 1 is parts[k]
    std::string missing;

    // Appends `text`, read from `path`, to `out` with its parts in place. `source` is its
    // source string number, `firstLine` the line number GL gives the text before its first
    // newline.
    bool Expand(const std::string& path, const std::string& text, int source, int firstLine, std::string& out) {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        size_t begin = 0;
        for (int k = 0;; ++k) {
            const size_t end = text.find('\n', begin);
            const std::string line = text.substr(begin, end == std::string::npos ? end : end - begin);
            if (k > 0)
                out += '\n';
            const std::string name = IncludedName(line);
            if (name.empty()) {
                out += line;
            } else {
                const std::string partPath = folder + name;
                if (std::find(seen.begin(), seen.end(), partPath) == seen.end()) {
                    std::string partText;
                    if (!ShaderProgram::ReadSource(partPath, partText)) {
                        missing = partPath;
                        return false;
                    }
                    seen.push_back(partPath);
                    parts.push_back(partPath);
                    const int number = static_cast<int>(parts.size());
                    // The part's text opens with a newline: its first line is line 1.
                    out += "#line 1 " + std::to_string(number);
                    if (!Expand(partPath, partText, number, 0, out))
                        return false;
                    out += "\n#line " + std::to_string(firstLine + k + 1) + " " + std::to_string(source);
                }
            }
            if (end == std::string::npos)
                return true;
            begin = end + 1;
        }
    }
};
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

bool ShaderProgram::WithParts(const std::string& path, std::string& text, std::string& missing) {
    PartReader reader;
    reader.seen.push_back(path);
    std::string out;
    // As ReadSource() hands a file over, its first line is the empty one before the first
    // newline: GL numbers it 1.
    if (!reader.Expand(path, text, 0, 1, out)) {
        missing = reader.missing;
        return false;
    }
    text = out;
    return true;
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
    // Every file is read before GL is asked for anything.
    std::string vertexText, fragmentText;
    if (!ReadSource(vertexPath, vertexText))
        MissingSource(vertexPath);
    if (!ReadSource(fragmentPath, fragmentText))
        MissingSource(fragmentPath);
    std::string missing;
    if (!WithParts(vertexPath, vertexText, missing) || !WithParts(fragmentPath, fragmentText, missing))
        MissingSource(missing);
    // The facts shared with the engine, then this program's own definitions.
    const std::string header = ShaderTable::Preamble() + (definitions.empty() ? "" : "\n" + definitions);

    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    log = Compile(vertexShader, vertexPath, WithDefinitions(vertexText, header), announce);
    log += Compile(fragmentShader, fragmentPath, WithDefinitions(fragmentText, header), announce);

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
