// The calculator program; which language it speaks is decided by the strings
// table it is linked with.
#include <cstdio>

#include "calculator.h"

int main() { return tvx::runCalculator(stdin, stdout); }
