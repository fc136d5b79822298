// The process entry.
#include "app/ApplicationMain.h"

int main() { return ApplicationMain::processEntry(&ApplicationMain::main); }
