#include "ui/app/CConvertApp.h"

int main(int argc, char** argv) {
    return app::CConvertApp().Run(argc, argv);
}
