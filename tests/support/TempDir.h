#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// A fresh folder under $TMPDIR (or /tmp) that is removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& base = "")
    {
        std::string root = base;
        if (root.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            root = tmp && *tmp ? tmp : "/tmp";
        }
        std::string pattern = root + "/renumbra-test-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed in " + root);
        m_path = pattern;
    }
    ~TempDir()
    {
        const std::string command = "chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'";
        [[maybe_unused]] int rc = std::system(command.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing slash.
    const std::string& path() const { return m_path; }
    // The folder followed by "/" and the given name.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes a file below the folder and returns its full path.
    std::string write(const std::string& name, const std::string& content = "x") const
    {
        const std::string full = *this / name;
        std::ofstream out(full, std::ios::binary);
        out << content;
        return full;
    }

private:
    std::string m_path;
};

inline bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test of a fixture its own temporary folder.
class TempDirTest : public ::testing::Test {
protected:
    TempDir dir;
};

} // namespace testsupport
