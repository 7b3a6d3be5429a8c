// Binary file streams of 4-byte little-endian integers and length-prefixed
// strings, for the page files and the options file. Every problem is thrown
// as a StreamError carrying one of the four fixed texts.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

struct StreamError {
    const char* text;
};

extern const char* const kStreamCouldntOpen;     // "couldn't open file"
extern const char* const kStreamWriteFailed;     // "file write failed"
extern const char* const kStreamReadFailed;      // "file read failed"
extern const char* const kStreamUnexpectedEnd;   // "unexpected end of file"

class CBinaryOutStream : public std::ofstream {
public:
    // Creates or empties the file (the name may hold backslashes) and logs the path.
    explicit CBinaryOutStream(const std::string& path);
    // Opens path but logs loggedPath: a file written under a temporary name
    // is logged under the name it is about to replace.
    CBinaryOutStream(const std::string& path, const std::string& loggedPath);
    void WriteInt(int32_t value);
    void WriteString(const std::string& text);
};

class CBinaryInStream : public std::ifstream {
public:
    explicit CBinaryInStream(const std::string& path);
    int32_t ReadInt();
    // A negative or impossible count throws the library's own error (std::length_error, std::bad_alloc).
    std::string ReadString();
};
