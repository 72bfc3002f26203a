/*
 * Hands the arguments to runWindowProgram() and returns its result as the exit code.
 */
#include "startup.h"

int main(int argc, char *argv[])
{
    return runWindowProgram(argc, argv);
}
