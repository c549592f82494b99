// kestrel-cli against the command line as it was built on Qt before the job
// engine (kestrel-bench-qt-cli, a faithful small reproduction): start-up
// time of `--version` and of a 4 MiB dump on the simulated adapter, and the
// peak resident memory of each, measured on child processes; `--version`
// again with the Chinese catalogue beside each program (copies in a
// temporary folder), which the Qt front end reads with QTranslator and
// kestrel-cli with the engine's reader. Says whether the engine-based
// command line starts faster and uses less memory.
//
//   kestrel-bench-cli [RUNS]   (default 40 runs of --version, a quarter as many dumps)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Figures {
    double median_ms = 0;      // wall time
    double median_cpu_ms = 0;  // user and system time of the child
    long peak_kib = 0;
    bool all_ok = true;
};

// One run with its output thrown away: wall time and the child's peak
// resident memory (ru_maxrss, which also counts what this small process
// holds when it forks: printed as the floor).
bool run_once(const std::vector<std::string>& args, double* ms, double* cpu_ms, long* kib)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return false;
    *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    *kib = usage.ru_maxrss;
    *cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Figures measure(const std::vector<std::string>& args, int runs)
{
    Figures f;
    std::vector<double> times;
    std::vector<double> cpu_times;
    for (int i = 0; i < runs; ++i) {
        double ms = 0;
        double cpu_ms = 0;
        long kib = 0;
        f.all_ok = run_once(args, &ms, &cpu_ms, &kib) && f.all_ok;
        times.push_back(ms);
        cpu_times.push_back(cpu_ms);
        f.peak_kib = std::max(f.peak_kib, kib);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu_times.begin(), cpu_times.end());
    f.median_ms = times[times.size() / 2];
    f.median_cpu_ms = cpu_times[cpu_times.size() / 2];
    return f;
}

// What this process holds now: a child starts out counting it.
long own_resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// A cartridge whose header no database row knows: its size comes from the
// simulated flash chips, 4 MiB. Written in small pieces, so that this
// process stays small.
bool write_cart(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 gen(7);
    std::vector<char> piece(0x10000);
    for (int n = 0; n < 64; ++n) {
        for (char& b : piece)
            b = static_cast<char>(gen());
        if (n == 0)
            piece[0] = 0;
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    return static_cast<bool>(out);
}

// A copy of the file at from as to, with the given mode.
bool copy_file(const std::string& from, const std::string& to, mode_t mode)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    out.close();
    return in && out && chmod(to.c_str(), mode) == 0;
}

void print(const char* what, const char* name, const Figures& f)
{
    std::printf("  %-22s %-33s median %6.2f ms (cpu %6.2f ms), peak memory %6ld KiB%s\n", what, name,
                f.median_ms, f.median_cpu_ms, f.peak_kib, f.all_ok ? "" : "  (a run FAILED)");
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(4, std::atoi(argv[1])) : 40;
    const std::string engine_cli = KESTREL_CLI;
    const std::string qt_cli = KESTREL_QT_CLI;

    char folder_template[] = "/tmp/kestrel-bench-cli-XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (!folder || !write_cart(std::string(folder) + "/cart.bin")) {
        std::fprintf(stderr, "no temporary cartridge file\n");
        return 1;
    }
    const std::string cart = std::string(folder) + "/cart.bin";
    const std::string out = std::string(folder) + "/out.ngp";
    // The programs with the catalogue beside them.
    const std::string chinese = std::string(folder) + "/chinese";
    const std::string chinese_engine_cli = chinese + "/kestrel-cli";
    const std::string chinese_qt_cli = chinese + "/kestrel-bench-qt-cli";
    if (mkdir(chinese.c_str(), 0700) != 0 ||
        !copy_file(KESTREL_CATALOGUE, chinese + "/harrow_chs.qm", 0644) ||
        !copy_file(engine_cli, chinese_engine_cli, 0755) || !copy_file(qt_cli, chinese_qt_cli, 0755)) {
        std::fprintf(stderr, "no copies of the programs with the catalogue beside them\n");
        return 1;
    }

    std::printf("command line start-up and memory (%d runs of --version, %d dumps of 4 MiB; floor %ld KiB)\n",
                runs, runs / 4, own_resident_kib());
    const Figures engine_version = measure({engine_cli, "--version"}, runs);
    const Figures qt_version = measure({qt_cli, "--version"}, runs);
    const Figures engine_chinese = measure({chinese_engine_cli, "--version"}, runs);
    const Figures qt_chinese = measure({chinese_qt_cli, "--version"}, runs);
    const Figures engine_dump = measure({engine_cli, "--simulate=" + cart, "dump", out}, runs / 4);
    const Figures qt_dump = measure({qt_cli, "--simulate=" + cart, "dump", out}, runs / 4);
    print("--version", "kestrel-cli (job engine)", engine_version);
    print("--version", "Qt front end (before the engine)", qt_version);
    print("--version, catalogue", "kestrel-cli (job engine)", engine_chinese);
    print("--version, catalogue", "Qt front end (before the engine)", qt_chinese);
    print("4 MiB dump, simulated", "kestrel-cli (job engine)", engine_dump);
    print("4 MiB dump, simulated", "Qt front end (before the engine)", qt_dump);
    std::remove(out.c_str());
    std::remove(cart.c_str());
    for (const std::string& copy : {chinese_engine_cli, chinese_qt_cli, chinese + "/harrow_chs.qm"})
        std::remove(copy.c_str());
    rmdir(chinese.c_str());
    rmdir(folder);

    const bool faster = engine_version.median_ms < qt_version.median_ms &&
                        engine_chinese.median_ms < qt_chinese.median_ms &&
                        engine_dump.median_ms < qt_dump.median_ms;
    const bool smaller = engine_version.peak_kib <= qt_version.peak_kib &&
                         engine_chinese.peak_kib <= qt_chinese.peak_kib &&
                         engine_dump.peak_kib < qt_dump.peak_kib;
    std::printf("  target the engine-based command line starts faster: %s\n", faster ? "met" : "NOT MET");
    std::printf("  target the engine-based command line uses less memory: %s\n", smaller ? "met" : "NOT MET");
    const bool ran = engine_version.all_ok && qt_version.all_ok && engine_chinese.all_ok &&
                     qt_chinese.all_ok && engine_dump.all_ok && qt_dump.all_ok;
    std::printf("command line benchmark: %s\n", !ran                ? "a run FAILED"
                                                : faster && smaller ? "all targets met"
                                                                    : "targets NOT met");
    return ran ? 0 : 1;
}
