/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it when the
 * object goes out of scope. A test checks isValid() first, then creates files with write() and
 * passes their full paths to the code under test.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && mPath.empty(); ++attempt) {
            auto candidate = base / ("sondrix-core-test-" + std::to_string(seed()));
            // False when the name already exists, so a folder made by someone else is never
            // adopted and later deleted.
            if (std::filesystem::create_directory(candidate))
                mPath = candidate;
        }
    }
    ~TempFolder()
    {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    // Two copies would both delete the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool isValid() const { return !mPath.empty(); }
    std::string path() const { return mPath.string(); }
    std::string filePath(std::string_view name) const { return (mPath / name).string(); }

    // Writes bytes to a file of this folder; false when it could not.
    bool write(std::string_view name, std::string_view bytes) const
    {
        // Binary mode keeps line ends such as \r\n exactly as given.
        std::ofstream out(filePath(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

private:
    std::filesystem::path mPath;
};
