/*
 * Defines the program's single window host pointer, which starts out null.
 */
#include "UWindowHost.h"

TWindowHost *WindowHost = nullptr;
