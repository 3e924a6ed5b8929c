/*
 * Hands out the one process-wide Globals, created on first call.
 */
#include "shared/Globals.h"

Globals& g() {
    static Globals globals;
    return globals;
}
