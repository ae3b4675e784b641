#pragma once
// Captures what the game prints to std::cout between construction and destruction.

#include <iostream>
#include <sstream>
#include <string>

class StdoutCapture {
public:
    StdoutCapture() : previous(std::cout.rdbuf(buffer.rdbuf())) {}
    ~StdoutCapture() { std::cout.rdbuf(previous); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    std::string Text() const { return buffer.str(); }

private:
    std::stringstream buffer;
    std::streambuf* previous;
};
