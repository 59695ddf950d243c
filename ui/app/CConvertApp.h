#pragma once

namespace ui::app {

// The program: one running copy per program-file name; the main window, started with the
// documents and folders the command line names and run until it is closed; then everything
// torn down in order and the private temporary folder removed.
class CConvertApp {
public:
    // Returns the process's exit code. A later copy hands its documents to the running one,
    // which lists them and comes forward, and returns 0 at once, showing nothing. When the
    // running copy is closing it refuses them: the later copy waits for it to end and opens
    // the window with its documents itself.
    int Run(int argc, char** argv);
};

}  // namespace ui::app
