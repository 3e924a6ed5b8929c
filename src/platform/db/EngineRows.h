#pragma once
#include <cstdint>

namespace db {

// A value of a result row as the engine hands it over, before any Qt type is made of it. Texts
// point into the engine's own buffers and stay valid only while the row is being read.
struct Field {
    enum Kind : std::uint8_t {
        Null,
        Whole,     // whole
        Real,      // real
        Bool,      // whole: 0 or 1
        Text,      // text, size: UTF-8 as the driver's text holds it
        Bytes,     // text, size: the bytes of a binary value
        Date,      // text, size: the server's ISO text ("2024-03-01")
        Time,      // text, size: the server's text ("08:30:00[.ffffff]")
        DateTime,  // text, size: the server's text ("2024-03-01 08:30:00[.ffffff]")
    };
    Kind kind = Null;
    bool wellFormed = false;  // Text: the reader has checked that it is well-formed UTF-8
    std::int64_t whole = 0;
    double real = 0;
    const char* text = nullptr;
    std::uint32_t size = 0;
};

// Takes the rows of a result one at a time, every column of a row at once.
class RowSink {
public:
    virtual void row(const Field* fields, int count) = 0;

protected:
    ~RowSink() = default;
};

}  // namespace db
