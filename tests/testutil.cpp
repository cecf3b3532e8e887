#include "tests/testutil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

static std::string TEST_Slurp(int fd)
{
    std::string out;
    char buf[4096];
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

TESTRUN TEST_Run(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::vector<std::string>& env)
{
    // Output goes to unlinked temporary files so that a chatty child can never block on a pipe.
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, STDIN_FILENO);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    TESTRUN r;
    r.iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.strStdout = TEST_Slurp(fileno(out));
    r.strStderr = TEST_Slurp(fileno(err));
    fclose(out);
    fclose(err);
    return r;
}

// Folders not removed yet, removed when the process that made them exits: the child of a death
// test runs the fixture's set-up and then ends inside the test, before any tear-down. A forked
// child shares its parent's folders and leaves them alone.
struct TEMPDIRS
{
    pid_t pid = getpid();
    std::vector<std::string> dirs;
    ~TEMPDIRS()
    {
        std::error_code ec;
        if (getpid() == pid)
            for (const std::string& dir : dirs) fs::remove_all(dir, ec);
    }
};

static TEMPDIRS& TEST_TempDirs()
{
    static TEMPDIRS s;
    return s;
}

std::string TEST_MakeTempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "holtra-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return std::string();
    TEST_TempDirs().dirs.push_back(tmpl);
    return tmpl;
}

void TEST_RemoveTree(const std::string& path)
{
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
    std::vector<std::string>& dirs = TEST_TempDirs().dirs;
    dirs.erase(std::remove(dirs.begin(), dirs.end(), path), dirs.end());
}

std::string TEST_ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TEST_WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TEST_Program(const std::string& name)
{
    return std::string(HOLTRA_BINARY_DIR) + "/" + name;
}
