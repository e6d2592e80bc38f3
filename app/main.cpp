/*
 * Hands the command line to RunProgram and returns its result.
 */
#include "app/program_run.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
