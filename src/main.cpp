/*
 * Hands the process arguments to the host start-up and returns its exit status.
 */
#include "host/startup.h"

int main(int argc, char** argv) { return velmor::host::run_host(argc, argv); }
