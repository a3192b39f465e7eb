#pragma once

namespace zentutv {

// Parses the whole `zentutv` command line and runs the chosen command. Help and --version go to
// stdout with exit status 0; a usage error prints the problem and where to find help on
// stderr and gives 2. No exception leaves this function. Main thread.
int RunCommandLine(int argc, char** argv);

}  // namespace zentutv
