#include "FormsApplication.h"
#include "frmDovoz.h"

// The forms runtime starts the program with its main window; the program has no start of its own.
int main(int argc, char** argv) {
    return quaverly::RunForms(argc, argv, [] { return new quaverly::frmDovoz; });
}
