/*
 * Program entry: hands the command line on and returns its status.
 */
#include "user/CommandLine.h"

int main(int argc, char** argv) { return Orvan::User::main(argc, argv); }
