#pragma once

namespace app {

// The program: one running copy per program-file name; the main window, run until it is
// closed; then everything torn down in order and the private temporary folder removed.
class CConvertApp {
public:
    // Returns the process's exit code. A second copy returns 0 at once and shows nothing.
    int Run(int argc, char** argv);
};

}  // namespace app
