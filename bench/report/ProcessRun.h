#pragma once

#include <string>
#include <vector>

namespace bench {

// One run of a child process, measured from the parent: wall time, the moment its first line of
// output arrived, its peak resident memory, its exit status and what it printed.
struct ProcessRun {
    int exitStatus = -1;        // the exit code, or -1 when it was killed or could not start
    double wallMs = 0;          // from just before the start to its end
    double firstLineMs = -1;    // from just before the start to its first line on standard output
    double peakResidentMb = 0;  // the child's high-water mark of resident memory
    std::string output;         // standard output

    // Runs `argv` (argv[0] is the program's path) and waits for it. Standard error is passed through.
    static ProcessRun run(const std::vector<std::string>& argv);
};

}  // namespace bench
