/*
 * Hands the process's arguments to run_simulator and returns its result as the exit code.
 */
#include "application.h"

int main(int argc, char** argv) { return zampo::run_simulator(argc, argv); }
