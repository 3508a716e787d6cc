// The command-line driver: options, capture set-up, the packet loop, save
// files and their rotation.
#pragma once

#include "dissect/dissect.h"

// Runs the whole program; returns the exit status.
int pacsift_main(int argc, char **argv);
