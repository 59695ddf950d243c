/*
 * Starts the program and returns its result as exit code.
 */
#include "ui/app/CConvertApp.h"

int main(int argc, char** argv) {
    return ui::app::CConvertApp().Run(argc, argv);
}
