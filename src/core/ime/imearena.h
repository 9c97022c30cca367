// One block of memory for a parsed input-method table.
#pragma once

#include <cstddef>
#include <memory>

/// One uninitialised block that a table fills with its text and line records, so that a load asks
/// the heap once instead of growing strings and vectors one after another.
class ImeArena
{
public:
    ImeArena() = default;
    explicit ImeArena(std::size_t bytes)
        : data_(new char[bytes])
        , size_(bytes)
    {
    }

    char *data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};
